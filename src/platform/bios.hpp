// Real-mode services: software interrupts, the ROM, I/O ports and the
// processor's interrupt flag. Only meaningful when the machine runs DOS.
#pragma once

#include <cstdint>

struct Regs {
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;
    std::uint16_t es = 0;
    bool carry = false;
};

inline std::uint8_t reg_hi(std::uint16_t r) {
    return static_cast<std::uint8_t>(r >> 8);
}
inline std::uint8_t reg_lo(std::uint16_t r) {
    return static_cast<std::uint8_t>(r & 0xFF);
}

// Software interrupt with segment registers in and out. Served: INT 10h
// functions 01h and 03h, INT 14h function 0Fh, INT 15h function C0h,
// INT 21h function 48h. Anything else sets carry and leaves the rest.
void int86x(int intno, Regs& regs);

// Real-mode memory reads (the ROM model word at F000:FFFE, the system
// configuration table that INT 15h C0h points to).
std::uint8_t peek_byte(std::uint16_t segment, std::uint16_t offset);
std::uint16_t peek_word(std::uint16_t segment, std::uint16_t offset);

// I/O ports.
std::uint8_t inp(std::uint16_t port);
void outp(std::uint16_t port, std::uint8_t value);

// Processor flags: bit 9 is the interrupt-enable flag.
std::uint16_t cpu_flags();
void cpu_enable_interrupts();
void cpu_disable_interrupts();
