#include "machine/clock.hpp"

#include "machine/config.hpp"

#include <chrono>
#include <thread>

namespace machine {

Clock::Clock(const MachineConfig& cfg)
    : virtual_(cfg.virtual_clock), virtual_now_(cfg.virtual_clock_start) {}

std::int64_t Clock::now() {
    if (virtual_) return virtual_now_++;
    // A short pause keeps busy waits on the real clock from burning a core.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace machine
