// peek_byte, peek_word: real-mode memory reads, of which the machine has the
// ROM (the model word, the system configuration table).
#include "machine/machine.hpp"
#include "platform/bios.hpp"
#include "platform/process.hpp"

std::uint8_t peek_byte(std::uint16_t segment, std::uint16_t offset) {
    const std::uint32_t linear = (static_cast<std::uint32_t>(segment) << 4) + offset;
    return platform::current_machine().serial.rom_byte(linear);
}

std::uint16_t peek_word(std::uint16_t segment, std::uint16_t offset) {
    const std::uint8_t lo = peek_byte(segment, offset);
    const std::uint8_t hi = peek_byte(segment, static_cast<std::uint16_t>(offset + 1));
    return static_cast<std::uint16_t>((hi << 8) | lo);
}
