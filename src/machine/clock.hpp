// The calendar clock: the host's, or a virtual one that advances one second
// on every read so that busy waits end at once and runs are repeatable.
#pragma once

#include <chrono>
#include <cstdint>

namespace machine {

struct MachineConfig;

class Clock {
  public:
    explicit Clock(const MachineConfig& cfg);
    // Whole seconds since the epoch.
    std::int64_t now();
    // The same, without moving a virtual clock on: for records that note
    // the time and must not change what the programs see.
    std::int64_t peek() const;
    bool is_virtual() const { return virtual_; }
    // Milliseconds since the machine started, without reading the clock:
    // on the virtual clock the seconds it has advanced, so that a run's
    // times repeat as its calendar times do.
    std::int64_t elapsed_ms() const;

  private:
    // A short pause before each read of the host's clock, so that a busy
    // wait on it neither burns a core nor, in a page, keeps the browser
    // from drawing and taking keys (clock_pause.cpp, clock_pause_web.cpp).
    static void pause();

    bool virtual_;
    std::int64_t virtual_start_;
    std::int64_t virtual_now_;
    std::chrono::steady_clock::time_point started_;
};

} // namespace machine
