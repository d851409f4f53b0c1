// The calendar clock: the host's, or a virtual one that advances one second
// on every read so that busy waits end at once and runs are repeatable.
#pragma once

#include <cstdint>

namespace machine {

struct MachineConfig;

class Clock {
  public:
    explicit Clock(const MachineConfig& cfg);
    // Whole seconds since the epoch.
    std::int64_t now();
    bool is_virtual() const { return virtual_; }

  private:
    bool virtual_;
    std::int64_t virtual_now_;
};

} // namespace machine
