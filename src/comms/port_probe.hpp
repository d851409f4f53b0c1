// Whether a communications port exists: through the OS/2 device under OS/2,
// by looking for a serial controller under DOS.
#pragma once

#include <cstdint>

// I/O base addresses of ports 3 to 8 on a Micro Channel machine.
constexpr int MCA_FIRST_PORT = 3;
constexpr int MCA_LAST_PORT = 8;
extern const std::uint16_t mca_port_table[MCA_LAST_PORT - MCA_FIRST_PORT + 1];

// 1 when the port is usable. number is a port number or a base address;
// text is the upper-case port text (the OS/2 device name unless it is one
// character long).
int validate_port(std::uint16_t number, const char* text);

bool is_micro_channel();
bool uart_present(std::uint16_t base);
bool z404_present(std::uint16_t base);
// Enables (on) or disables maskable interrupts; the previous state (1 = enabled).
int set_interrupts(bool on);
