// The screen log: JSON Lines, one record per key wait, per program end and
// at the host's end, each holding the whole screen, the cursor, the beeps
// and the time since the machine started.
#pragma once

#include "machine/screen.hpp"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace machine {
class Machine;
}

namespace frontend {

// What a record tells of the machine at one moment.
struct ScreenMoment {
    const machine::Screen& screen;
    unsigned beeps = 0;
    std::int64_t ms = 0; // since the machine started, on its clock
};

// What a record adds to the screen: the question a key wait answers (null
// when the program named none), the status of "exit" and "end".
struct RecordExtras {
    std::optional<std::string_view> question = std::nullopt;
    std::optional<int> status = std::nullopt;
};

// One record without its line end.
std::string screen_record(unsigned seq, std::string_view event, const ScreenMoment& moment,
                          const RecordExtras& extras = {});

class ScreenLog {
  public:
    // Truncates the file; throws std::runtime_error when it cannot be written.
    explicit ScreenLog(const std::string& path);

    // A key wait names the question the machine's keyboard says it answers.
    void key_wait(const machine::Machine& m);
    void program_exit(const machine::Machine& m, int status);
    void host_end(const machine::Machine& m, int status);
    // The errno of the first write that failed (a full disk), 0 when none:
    // what the file lacks the host says at the end.
    int write_error() const { return write_error_; }

  private:
    void write(std::string_view event, const machine::Machine& m, const RecordExtras& extras);

    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    unsigned seq_ = 0;
    int write_error_ = 0;
};

} // namespace frontend
