/*
 * Blocks the calling thread for at least one millisecond.
 */
#include "machine/clock.hpp"

#include <chrono>
#include <thread>

namespace machine {

void Clock::pause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace machine
