#include "machine/serial/uart.hpp"

namespace machine {

namespace {

constexpr std::uint32_t UART_CLOCK = 115200;

// Register numbers (offsets from the base address).
enum : int { RBR_THR = 0, IER = 1, IIR = 2, LCR = 3, MCR = 4, LSR = 5, MSR = 6, SCR = 7 };

} // namespace

std::uint8_t Uart::read(int reg) {
    switch (reg) {
    case RBR_THR:
        if (dlab()) return static_cast<std::uint8_t>(divisor_ & 0xFF);
        data_ready_ = false;
        return rbr_;
    case IER:
        if (dlab()) return static_cast<std::uint8_t>(divisor_ >> 8);
        return ier_;
    case IIR:
        if (data_ready_ && (ier_ & 0x01)) return 0x04;
        if (thre_pending_ && (ier_ & 0x02)) {
            thre_pending_ = false; // reading the identification clears it
            return 0x02;
        }
        return 0x01; // no interrupt pending
    case LCR: return lcr_;
    case MCR: return mcr_;
    case LSR: return static_cast<std::uint8_t>(0x60 | (data_ready_ ? 0x01 : 0x00));
    case MSR:
        if (!loopback()) {
            const std::uint8_t status = static_cast<std::uint8_t>(
                (lines_.cts ? 0x10 : 0) | (lines_.dsr ? 0x20 : 0) | (lines_.ri ? 0x40 : 0) |
                (lines_.dcd ? 0x80 : 0) | deltas_);
            deltas_ = 0;
            return status;
        }
        // Loopback: CTS from RTS, DSR from DTR, RI from OUT1, DCD from OUT2.
        return static_cast<std::uint8_t>(((mcr_ & 0x02) << 3) | ((mcr_ & 0x01) << 5) |
                                         ((mcr_ & 0x04) << 4) | ((mcr_ & 0x08) << 4));
    default: return scr_;
    }
}

void Uart::write(int reg, std::uint8_t value) {
    switch (reg) {
    case RBR_THR:
        if (dlab()) {
            divisor_ = static_cast<std::uint16_t>((divisor_ & 0xFF00) | value);
            return;
        }
        if (loopback()) {
            rbr_ = value;
            data_ready_ = true;
        }
        thre_pending_ = true; // sent at once: the holding register is empty again
        return;
    case IER:
        if (dlab()) {
            divisor_ = static_cast<std::uint16_t>((divisor_ & 0x00FF) | (value << 8));
            return;
        }
        if ((value & 0x02) && !(ier_ & 0x02)) thre_pending_ = true;
        ier_ = value & 0x0F;
        return;
    case LCR: lcr_ = value; return;
    case MCR: mcr_ = value & 0x1F; return;
    case SCR: scr_ = value; return;
    default: return; // no FIFO control; the status registers are read-only
    }
}

void Uart::set_lines(const StatusLines& lines) {
    if (lines.cts != lines_.cts) deltas_ |= 0x01;
    if (lines.dsr != lines_.dsr) deltas_ |= 0x02;
    if (lines_.ri && !lines.ri) deltas_ |= 0x04; // the trailing edge of a ring
    if (lines.dcd != lines_.dcd) deltas_ |= 0x08;
    lines_ = lines;
}

std::uint32_t Uart::bit_rate() const {
    // A divisor of 0 divides by 65536 on the 8250 family.
    return UART_CLOCK / (divisor_ == 0 ? 65536u : divisor_);
}

} // namespace machine
