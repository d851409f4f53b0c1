// The screen log: JSON Lines, one record per key wait, per program end and
// at the host's end, each holding the whole screen, the cursor and the beeps.
#pragma once

#include "machine/screen.hpp"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace frontend {

// What a record adds to the screen: the question a key wait answers (null
// when the program named none), the status of "exit" and "end".
struct RecordExtras {
    std::optional<std::string_view> question = std::nullopt;
    std::optional<int> status = std::nullopt;
};

// One record without its line end.
std::string screen_record(unsigned seq, std::string_view event, const machine::Screen& screen,
                          unsigned beeps, const RecordExtras& extras = {});

class ScreenLog {
  public:
    // Truncates the file; throws std::runtime_error when it cannot be written.
    explicit ScreenLog(const std::string& path);

    // question: the name the program gave the wait; empty: none.
    void key_wait(const machine::Screen& screen, unsigned beeps, std::string_view question);
    void program_exit(const machine::Screen& screen, unsigned beeps, int status);
    void host_end(const machine::Screen& screen, unsigned beeps, int status);
    // The errno of the first write that failed (a full disk), 0 when none:
    // what the file lacks the host says at the end.
    int write_error() const { return write_error_; }

  private:
    void write(std::string_view event, const machine::Screen& screen, unsigned beeps,
               const RecordExtras& extras);

    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    unsigned seq_ = 0;
    int write_error_ = 0;
};

} // namespace frontend
