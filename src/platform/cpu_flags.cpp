// cpu_flags, cpu_enable_interrupts, cpu_disable_interrupts: the processor's
// interrupt flag.
#include "machine/machine.hpp"
#include "platform/bios.hpp"
#include "platform/process.hpp"

namespace {
constexpr std::uint16_t FLAG_RESERVED = 0x0002; // always set in the flags register
constexpr std::uint16_t FLAG_INTERRUPT = 0x0200;
} // namespace

std::uint16_t cpu_flags() {
    return static_cast<std::uint16_t>(
        FLAG_RESERVED |
        (platform::current_machine().serial.interrupts_enabled ? FLAG_INTERRUPT : 0));
}

void cpu_enable_interrupts() {
    platform::current_machine().serial.interrupts_enabled = true;
}

void cpu_disable_interrupts() {
    platform::current_machine().serial.interrupts_enabled = false;
}
