/*
 * Hands out zero-filled blocks and keeps them, counting the bytes asked for against a limit; a
 * limit of 0 means none.
 */
#include "machine/memory.hpp"

#include "machine/config.hpp"

#include <new>

namespace machine {

Memory::Memory(const MachineConfig& cfg)
    : limit_(cfg.memory_limit), free_dos_block_(cfg.free_dos_memory) {}

void* Memory::far_alloc(std::uint32_t bytes) {
    if (limit_ != 0 && used_ + bytes > limit_) return nullptr;
    // A request for 0 bytes still gets a one-byte block, so nullptr keeps meaning failure.
    auto block =
        std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[bytes ? bytes : 1]());
    if (!block) return nullptr;
    used_ += bytes;
    blocks_.push_back(std::move(block));
    return blocks_.back().get();
}

} // namespace machine
