#include "machine/serial/escape_guard.hpp"

namespace machine {

namespace {

constexpr int ESCAPE_LENGTH = 3;
constexpr unsigned NO_ESCAPE_ABOVE = 127;

} // namespace

void EscapeGuard::restart(LineTime now) {
    last_byte_ = now;
    count_ = 0;
}

void EscapeGuard::take(char c, LineTime now, const ModemSettings& s) {
    const bool escape_char =
        s.s[S_ESCAPE] <= NO_ESCAPE_ABOVE && c == static_cast<char>(s.s[S_ESCAPE]);
    // A guard time of 0 asks for no quiet at all.
    const bool none = s.guard_time() == Millis(0);
    const bool quiet_before = none || now - last_byte_ >= s.guard_time();
    const bool close_behind = none || now - last_byte_ < s.guard_time();
    if (!escape_char)
        count_ = 0;
    else if (count_ > 0 && count_ < ESCAPE_LENGTH && close_behind)
        ++count_;
    else
        // The first one, a fourth, or one after a pause: only the quiet
        // before it can make it the start of an escape.
        count_ = quiet_before ? 1 : 0;
    last_byte_ = now;
}

bool EscapeGuard::escaped(LineTime now, const ModemSettings& s) const {
    return count_ == ESCAPE_LENGTH && now - last_byte_ >= s.guard_time();
}

std::optional<LineTime> EscapeGuard::deadline(const ModemSettings& s) const {
    if (count_ != ESCAPE_LENGTH) return std::nullopt;
    return last_byte_ + s.guard_time();
}

} // namespace machine
