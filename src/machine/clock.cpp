/*
 * Answers time queries either from a counter that starts at the configured second and moves only
 * in now(), or from the host: its system clock for calendar time, its steady clock for elapsed
 * time.
 */
#include "machine/clock.hpp"

#include "machine/config.hpp"

#include <chrono>

namespace machine {

Clock::Clock(const MachineConfig& cfg)
    : virtual_(cfg.virtual_clock), virtual_start_(cfg.virtual_clock_start),
      virtual_now_(cfg.virtual_clock_start), started_(std::chrono::steady_clock::now()) {}

std::int64_t Clock::now() {
    // The old value is returned: starting at 1000, three reads give 1000, 1001 and 1002, and
    // elapsed_ms() is then 3000.
    if (virtual_) return virtual_now_++;
    pause();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int64_t Clock::elapsed_ms() const {
    if (virtual_) return (virtual_now_ - virtual_start_) * 1000;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 started_)
        .count();
}

std::int64_t Clock::peek() const {
    if (virtual_) return virtual_now_;
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace machine
