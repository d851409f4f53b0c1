// inp, outp: the I/O ports, behind which the machine has its serial ports.
#include "machine/machine.hpp"
#include "platform/bios.hpp"
#include "platform/process.hpp"

std::uint8_t inp(std::uint16_t port) {
    return platform::current_machine().serial.port_in(port);
}

void outp(std::uint16_t port, std::uint8_t value) {
    platform::current_machine().serial.port_out(port, value);
}
