#include "machine/serial/serial.hpp"

#include <cstring>

namespace machine {

namespace {

constexpr std::uint8_t NOTHING_THERE = 0xFF;
constexpr std::uint32_t UART_CLOCK = 115200;

// Register numbers (offsets from the base address).
enum : int { RBR_THR = 0, IER = 1, IIR = 2, LCR = 3, MCR = 4, LSR = 5, MSR = 6, SCR = 7 };

// Base addresses of COM1-4 on an AT bus, and of COM3-8 on a Micro Channel.
constexpr std::uint16_t AT_BASES[] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
constexpr std::uint16_t MCA_BASES[] = {0x3220, 0x3228, 0x4220, 0x4228, 0x5220, 0x5228};

constexpr std::uint32_t linear(std::uint16_t segment, std::uint16_t offset) {
    return (static_cast<std::uint32_t>(segment) << 4) + offset;
}
constexpr std::uint32_t MODEL_WORD = linear(0xF000, 0xFFFE);
constexpr std::uint32_t BIOS_DATE = linear(0xF000, 0xFFF5);
constexpr std::uint32_t CONFIG_TABLE =
    linear(SerialHardware::CONFIG_TABLE_SEGMENT, SerialHardware::CONFIG_TABLE_OFFSET);

// System configuration table of a Micro Channel model: length word, model,
// submodel, BIOS revision, then feature byte 1 (bit 1: Micro Channel bus;
// also second 8259, real-time clock, keyboard intercept) and bytes 2-4.
constexpr std::uint8_t MCA_CONFIG_TABLE[] = {0x08, 0x00, 0xFC, 0x04, 0x00,
                                             0x72, 0x40, 0x00, 0x00, 0x00};

} // namespace

// --- Uart ---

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
        if (!loopback()) return 0x00; // no modem on the line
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

std::uint32_t Uart::bit_rate() const {
    // A divisor of 0 divides by 65536 on the 8250 family.
    return UART_CLOCK / (divisor_ == 0 ? 65536u : divisor_);
}

// --- Z404Card ---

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

// --- SerialHardware ---

SerialHardware::SerialHardware(const MachineConfig& cfg)
    : micro_channel_(cfg.micro_channel), has_z404_(cfg.z404), ports_(cfg.com_ports),
      busy_(cfg.busy_com_ports) {
    // A port in use by another program is still there.
    ports_.insert(busy_.begin(), busy_.end());
    for (const auto& [n, path] : cfg.com_devices) {
        ports_.insert(n);
        host_devices_.try_emplace(n, path);
    }
    for (int n : ports_)
        if (const std::uint16_t base = base_address(n); base != 0) uarts_[base];
}

std::uint16_t SerialHardware::base_address(int n) const {
    if (n == 1 || n == 2) return AT_BASES[n - 1];
    if (micro_channel_) return n >= 3 && n <= 8 ? MCA_BASES[n - 3] : 0;
    return n >= 3 && n <= 4 ? AT_BASES[n - 1] : 0;
}

Uart* SerialHardware::uart_at(std::uint16_t port, int& reg) {
    for (auto& [base, uart] : uarts_) {
        if (port >= base && port < base + 8) {
            // A host-backed port without its device is an empty address.
            if (const HostSerialDevice* d = host_device_at(base); d != nullptr && !d->available())
                return nullptr;
            reg = port - base;
            return &uart;
        }
    }
    return nullptr;
}

HostSerialDevice* SerialHardware::host_device_at(std::uint16_t base) {
    for (auto& [n, device] : host_devices_)
        if (base_address(n) == base) return &device;
    return nullptr;
}

const HostSerialDevice* SerialHardware::host_device(int n) const {
    const auto it = host_devices_.find(n);
    return it == host_devices_.end() ? nullptr : &it->second;
}

std::uint8_t SerialHardware::port_in(std::uint16_t port) {
    int reg = 0;
    if (Uart* u = uart_at(port, reg)) return u->read(reg);
    if (has_z404_ && (port == Z404Card::CONTROL_PORT || port == Z404Card::DATA_PORT))
        return z404_.read(port);
    return NOTHING_THERE;
}

void SerialHardware::port_out(std::uint16_t port, std::uint8_t value) {
    int reg = 0;
    if (Uart* u = uart_at(port, reg))
        u->write(reg, value);
    else if (has_z404_ && (port == Z404Card::CONTROL_PORT || port == Z404Card::DATA_PORT))
        z404_.write(port, value);
}

bool SerialHardware::device_exists(int n) const {
    return ports_.count(n) != 0;
}

bool SerialHardware::device_busy(int n) const {
    return busy_.count(n) != 0;
}

std::uint32_t SerialHardware::bit_rate(int n) const {
    if (const HostSerialDevice* d = host_device(n); d != nullptr && d->is_open())
        return d->bit_rate();
    const auto it = uarts_.find(base_address(n));
    return it == uarts_.end() ? 9600 : it->second.bit_rate();
}

FsResult SerialHardware::open_device(int n, std::uint16_t mode, std::uint16_t& handle) {
    if (const auto it = host_devices_.find(n); it != host_devices_.end()) {
        if (const DeviceOutcome got = it->second.open(); !got.ok())
            return FsResult::host(got.host_errno);
    }
    handle = FIRST_DEVICE_HANDLE;
    while (handles_.count(handle) != 0) ++handle;
    handles_[handle] = DeviceOpen{n, mode};
    return {};
}

const SerialHardware::DeviceOpen* SerialHardware::device_handle(std::uint16_t handle) const {
    const auto it = handles_.find(handle);
    return it == handles_.end() ? nullptr : &it->second;
}

bool SerialHardware::close_device(std::uint16_t handle) {
    const auto it = handles_.find(handle);
    if (it == handles_.end()) return false;
    if (const auto d = host_devices_.find(it->second.port); d != host_devices_.end())
        d->second.close();
    handles_.erase(it);
    return true;
}

void SerialHardware::close_all_devices() {
    handles_.clear();
    for (auto& [n, device] : host_devices_)
        while (device.is_open()) device.close();
}

std::uint8_t SerialHardware::rom_byte(std::uint32_t address) const {
    address &= 0xFFFFF;
    if (address == MODEL_WORD) return 0xFC; // AT class; the PS/2 Models 50 and 60 too
    if (address == MODEL_WORD + 1) return micro_channel_ ? 0x04 : 0x00;
    const char* date = micro_channel_ ? "02/13/87" : "01/10/84";
    if (address >= BIOS_DATE && address < BIOS_DATE + 8)
        return static_cast<std::uint8_t>(date[address - BIOS_DATE]);
    if (micro_channel_ && address >= CONFIG_TABLE &&
        address < CONFIG_TABLE + sizeof MCA_CONFIG_TABLE)
        return MCA_CONFIG_TABLE[address - CONFIG_TABLE];
    return 0x00;
}

} // namespace machine
