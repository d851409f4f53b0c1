/*
 * Latches an index, then data, per port; the byte-wide index cannot overrun 256 registers, and
 * reads leave it unchanged.
 */
#include "machine/serial/z404_card.hpp"

namespace machine {

std::uint8_t Z404Card::read(std::uint16_t port) {
    Pair& p = pair(port);
    p.data_next = false;
    return p.regs[p.index];
}

void Z404Card::write(std::uint16_t port, std::uint8_t value) {
    Pair& p = pair(port);
    if (p.data_next)
        p.regs[p.index] = value;
    else
        p.index = value;
    p.data_next = !p.data_next;
}

} // namespace machine
