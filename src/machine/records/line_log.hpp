// The line log: JSON Lines of what happens on the serial lines (commands
// and result codes of the modems, calls, rings, connections, hang-ups with
// the bytes of the call each way), as it happens. Each record has the
// machine's clock ("time", as the programs see it) and the real time since
// the log began ("ms"), which is the time of the line.
#pragma once

#include "machine/records/line_events.hpp"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace machine {

class LineLog : public LineListener {
  public:
    // Truncates the file; throws std::runtime_error when it cannot be written.
    explicit LineLog(const std::string& path);

    // The machine's clock (seconds since the epoch) the records are stamped
    // with; none: no "time".
    void set_clock(std::function<std::int64_t()> clock) { clock_ = std::move(clock); }
    void line_event(const LineEvent& event) override;
    // The errno of the first write that failed, 0 when none.
    int write_error() const { return write_error_; }

  private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    std::function<std::int64_t()> clock_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    int write_error_ = 0;
};

} // namespace machine
