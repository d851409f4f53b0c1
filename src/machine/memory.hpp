// Far memory with an optional limit, and the largest free DOS block that
// INT 21h function 48h reports.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace machine {

struct MachineConfig;

class Memory {
  public:
    explicit Memory(const MachineConfig& cfg);
    // nullptr when the limit would be passed. Blocks live as long as the machine.
    void* far_alloc(std::uint32_t bytes);
    std::uint64_t used() const { return used_; }
    std::uint64_t limit() const { return limit_; }
    std::uint32_t free_dos_block() const { return free_dos_block_; }

  private:
    std::uint64_t limit_;
    std::uint64_t used_ = 0;
    std::uint32_t free_dos_block_;
    std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
};

} // namespace machine
