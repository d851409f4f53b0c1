// The escape from a call to command mode: the escape character (S2) three
// times, with at least the guard time (S12) of quiet before the first and
// after the last, and less than it between them. The characters still go
// to the far end; a byte in the quiet after them calls the escape off.
#pragma once

#include "machine/serial/line_time.hpp"
#include "machine/serial/modem_settings.hpp"

#include <optional>

namespace machine {

class EscapeGuard {
  public:
    // Online from now: the quiet before an escape counts from here.
    void restart(LineTime now);
    // A byte the terminal sent while online.
    void take(char c, LineTime now, const ModemSettings& s);
    // The escape is complete by now.
    bool escaped(LineTime now, const ModemSettings& s) const;
    // When the escape under way completes, if no byte comes first.
    std::optional<LineTime> deadline(const ModemSettings& s) const;

  private:
    LineTime last_byte_{};
    int count_ = 0; // escape characters in a row, each within the guard time
};

} // namespace machine
