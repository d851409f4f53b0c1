// The line log: JSON Lines of what happens on the serial lines (commands
// and result codes of the modems, calls, rings, connections, hang-ups with
// the bytes of the call each way), as it happens. Each record is stamped
// with the machine's clock: its calendar time ("time", as the programs see
// it) and the milliseconds since the machine started ("ms", as the screen
// log has them, so that the two logs line up).
#pragma once

#include "machine/records/line_events.hpp"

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

    struct Stamp {
        std::int64_t calendar = 0; // seconds since the epoch
        std::int64_t ms = 0;       // since the machine started
    };
    // The machine's clock the records are stamped with; none: no stamps.
    void set_clock(std::function<Stamp()> clock) { clock_ = std::move(clock); }
    void line_event(const LineEvent& event) override;
    // The errno of the first write that failed, 0 when none.
    int write_error() const { return write_error_; }

  private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    std::function<Stamp()> clock_;
    int write_error_ = 0;
};

} // namespace machine
