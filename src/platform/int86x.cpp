// int86x: the BIOS and DOS software interrupts the installer uses.
#include "platform/bios.hpp"

#include "errors/dos_errors.hpp"
#include "machine/machine.hpp"
#include "platform/process.hpp"

namespace {

constexpr std::uint16_t CARRY_UNSUPPORTED = 0x86; // INT 15h: function not supported

std::uint16_t make_word(std::uint8_t hi, std::uint8_t lo) {
    return static_cast<std::uint16_t>((hi << 8) | lo);
}

void video(machine::Machine& m, Regs& r) {
    machine::Screen& s = m.screen;
    switch (reg_hi(r.ax)) {
    case 0x01: { // set cursor shape: CH start line (bit 5 hides), CL end line
        s.bios_cursor_shape = r.cx;
        // One cursor: the video services see the same shape.
        s.cursor_type.start = reg_hi(r.cx) & 0x1F;
        s.cursor_type.end = reg_lo(r.cx) & 0x1F;
        s.cursor_type.attr = (reg_hi(r.cx) & 0x20) ? 0xFFFF : 0;
        s.touch();
        return;
    }
    case 0x03: // cursor position and shape of page 0
        r.cx = s.bios_cursor_shape;
        r.dx = make_word(static_cast<std::uint8_t>(s.cursor_row),
                         static_cast<std::uint8_t>(s.cursor_col));
        return;
    default: r.carry = true; return;
    }
}

void dos(machine::Machine& m, Regs& r) {
    if (reg_hi(r.ax) != 0x48) {
        r.carry = true;
        return;
    }
    // Allocate memory: the emulated DOS keeps no arena of its own (programs
    // take far memory through the run-time library), so every request is
    // measured against the largest free block.
    const std::uint32_t largest = m.memory.free_dos_block() / 16;
    const std::uint16_t largest_paragraphs =
        static_cast<std::uint16_t>(largest > 0xFFFF ? 0xFFFF : largest);
    if (r.bx > largest_paragraphs) {
        r.carry = true;
        r.ax = ERROR_NOT_ENOUGH_MEMORY;
        r.bx = largest_paragraphs;
        return;
    }
    // The block starts where the free memory below 640K begins.
    r.carry = false;
    r.ax = static_cast<std::uint16_t>(0xA000 - largest_paragraphs);
}

void system_services(machine::Machine& m, Regs& r) {
    if (reg_hi(r.ax) == 0xC0 && m.serial.micro_channel()) {
        r.carry = false;
        r.ax = reg_lo(r.ax); // AH = 0
        r.es = machine::SerialHardware::CONFIG_TABLE_SEGMENT;
        r.bx = machine::SerialHardware::CONFIG_TABLE_OFFSET;
        return;
    }
    // An AT BIOS knows no system configuration service.
    r.carry = true;
    r.ax = make_word(CARRY_UNSUPPORTED, reg_lo(r.ax));
}

} // namespace

void int86x(int intno, Regs& regs) {
    machine::Machine& m = platform::current_machine();
    switch (intno) {
    case 0x10: video(m, regs); return;
    case 0x14:
        // Function 0Fh belongs to communications adapters this machine does
        // not have: like such a BIOS it returns with every register as it was.
        if (reg_hi(regs.ax) != 0x0F) regs.carry = true;
        return;
    case 0x15: system_services(m, regs); return;
    case 0x21: dos(m, regs); return;
    default: regs.carry = true; return;
    }
}
