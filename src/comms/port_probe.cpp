/*
 * Tests whether a port can be used. In protected mode validate_port() asks the OS/2 device;
 * otherwise it turns a port number into an I/O base address and looks for UART registers there,
 * with a separate test for the Z404 card.
 */
#include "comms/port_probe.hpp"

#include "driver/settings.hpp"
#include "platform/bios.hpp"
#include "platform/os2.hpp"

#include <cstdio>

const std::uint16_t mca_port_table[MCA_LAST_PORT - MCA_FIRST_PORT + 1] = {0x3220, 0x3228, 0x4220,
                                                                          0x4228, 0x5220, 0x5228};

namespace {

constexpr std::uint16_t Z404_BASE = 0x270;

bool running_protected() {
    BYTE mode = MODE_REAL;
    // When the query fails, the mode recorded in settings decides.
    if (DosGetMachineMode(&mode) != NO_ERROR) return settings.protected_mode;
    return mode == MODE_PROTECTED;
}

int device_answers(std::uint16_t number, const char* text) {
    char device[16];
    if (text[0] != '\0' && text[1] == '\0')
        std::snprintf(device, sizeof device, "COM%u", static_cast<unsigned>(number));
    else
        std::snprintf(device, sizeof device, "%s", text);
    HFILE handle = 0;
    USHORT action = 0;
    // The open denies sharing, so a port held by another program fails here too.
    if (DosOpen(device, &handle, &action, 0, 0, FILE_OPEN,
                OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYREADWRITE, 0) != NO_ERROR)
        return 0;
    USHORT bit_rate = 0;
    // Asking for the bit rate tells an async device from a file or other device that merely opens.
    const USHORT rc = DosDevIOCtl(&bit_rate, nullptr, ASYNC_GETBAUDRATE, IOCTL_ASYNC, handle);
    DosClose(handle);
    return rc == NO_ERROR ? 1 : 0;
}

} // namespace

int set_interrupts(bool on) {
    const std::uint16_t flags = cpu_flags();
    if (on)
        cpu_enable_interrupts();
    else
        cpu_disable_interrupts();
    // Bit 9 is the interrupt flag, as it was before the change above.
    return (flags >> 9) & 1;
}

bool is_micro_channel() {
    if (peek_word(0xF000, 0xFFFE) == 0) return false;
    Regs regs;
    regs.ax = 0xC000;
    int86x(0x15, regs);
    set_interrupts(true);
    if (regs.carry || reg_hi(regs.ax) != 0) return false;
    // INT 15h function C0h returns the configuration table in ES:BX; bit 1 of the feature byte at
    // offset 5 marks a Micro Channel bus.
    const auto feature = peek_byte(regs.es, static_cast<std::uint16_t>(regs.bx + 5));
    return (feature & 0x02) != 0;
}

// A UART reads the upper four bits of interrupt enable and the upper three of modem control as
// zero; an empty address usually reads FF and fails.
bool uart_present(std::uint16_t base) {
    const std::uint8_t interrupt_enable = inp(static_cast<std::uint16_t>(base + 1));
    if ((interrupt_enable & 0xF0) != 0) return false;
    const std::uint8_t modem_control = inp(static_cast<std::uint16_t>(base + 4));
    return (modem_control & 0xE0) == 0;
}

bool z404_present(std::uint16_t base) {
    if (running_protected() || base != Z404_BASE) return false;
    // Interrupts stay off for the whole write and read sequence, and the earlier state is restored
    // after it.
    const int previous = set_interrupts(false);
    outp(0x272, 0x02);
    outp(0x272, 0x34);
    outp(0x273, 0x01);
    outp(0x273, 0x00);
    outp(0x273, 0x02);
    const std::uint8_t c = inp(0x273);
    const auto changed = static_cast<std::uint8_t>(c + 1);
    outp(0x273, 0x02);
    outp(0x273, changed);
    outp(0x273, 0x02);
    const std::uint8_t d = inp(0x273);
    set_interrupts(previous != 0);
    return d == changed;
}

int validate_port(std::uint16_t number, const char* text) {
    if (running_protected()) return device_answers(number, text);
    // A number that no case below maps is itself taken as the address: 760 is 0x2F8.
    std::uint16_t base = number;
    if (number == 1) {
        base = 0x3F8;
    } else if (number == 2) {
        base = 0x2F8;
    } else if (is_micro_channel()) {
        // The table covers ports 3 to 8 only; anything else is a base address here too.
        if (number >= MCA_FIRST_PORT && number <= MCA_LAST_PORT)
            base = mca_port_table[number - MCA_FIRST_PORT];
    } else if (number == 3 && z404_present(Z404_BASE)) {
        return 1;
    } else if (number == 3) {
        base = 0x3E8;
    } else if (number == 4) {
        base = 0x2E8;
    }
    return uart_present(base) ? 1 : 0;
}
