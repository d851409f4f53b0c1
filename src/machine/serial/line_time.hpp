// Time on a serial line is real time, whatever the machine's calendar clock
// does: guard times, rings and the wait for a carrier are felt by the far
// end and by a person at the terminal.
#pragma once

#include <chrono>

namespace machine {

using LineClock = std::chrono::steady_clock;
using LineTime = LineClock::time_point;
using Millis = std::chrono::milliseconds;

} // namespace machine
