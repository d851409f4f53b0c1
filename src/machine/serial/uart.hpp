// One 16450-style UART: the registers a program can see, no FIFO.
#pragma once

#include "machine/serial/status_lines.hpp"

#include <cstdint>

namespace machine {

// Sent bytes go nowhere unless the loopback bit of the modem control
// register sends them back. The modem status register shows the lines of
// whatever stands behind the port, with the delta bits of the 8250 family.
class Uart {
  public:
    std::uint8_t read(int reg);
    // What the device behind the port raises now; changes set the deltas.
    void set_lines(const StatusLines& lines);
    void write(int reg, std::uint8_t value);
    // Bit rate from the divisor latch (115200 / divisor).
    std::uint32_t bit_rate() const;

  private:
    bool dlab() const { return (lcr_ & 0x80) != 0; }
    bool loopback() const { return (mcr_ & 0x10) != 0; }

    std::uint16_t divisor_ = 12; // 9600 bit/s
    std::uint8_t rbr_ = 0;
    std::uint8_t ier_ = 0;
    std::uint8_t lcr_ = 0x03; // 8 data bits, 1 stop bit, no parity
    std::uint8_t mcr_ = 0;
    std::uint8_t scr_ = 0;
    StatusLines lines_;
    std::uint8_t deltas_ = 0; // DCTS, DDSR, TERI, DDCD since the last read
    bool data_ready_ = false;
    bool thre_pending_ = false;
};

} // namespace machine
