// rt_farmalloc: far memory, within the machine's memory limit.
#include "machine/machine.hpp"
#include "platform/process.hpp"
#include "platform/rtl_misc.hpp"

void* rt_farmalloc(std::uint32_t bytes) {
    if (platform::injected_failure("rt_farmalloc")) return nullptr;
    return platform::current_machine().memory.far_alloc(bytes);
}
