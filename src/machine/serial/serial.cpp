/*
 * Answers port accesses, OS/2 device opens and ROM reads for the serial ports of the machine. The
 * constructor settles which ports exist; UARTs are then kept by base address and host devices by
 * port number, with base_address and port_at leading from one key to the other. A port access
 * finds its UART through uart_at, which first asks whether the device behind the port can be had.
 * Device handles lead back to a port number, and each one opened on a host-backed port takes its
 * host device once more.
 */
#include "machine/serial/serial.hpp"

#include <cstring>

namespace machine {

namespace {

constexpr std::uint8_t NOTHING_THERE = 0xFF;
// Base addresses of COM1-4 on an AT bus, and of COM3-8 on a Micro Channel.
constexpr std::uint16_t AT_BASES[] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
constexpr std::uint16_t MCA_BASES[] = {0x3220, 0x3228, 0x4220, 0x4228, 0x5220, 0x5228};

// F000:FFFE gives F0000h + FFFEh = FFFFEh.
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

// The order matters where a port is configured twice: try_emplace keeps the first entry, so a host
// device from com_devices stays in place when a line names the same port.
SerialHardware::SerialHardware(const MachineConfig& cfg, LineSockets opened)
    : micro_channel_(cfg.micro_channel), has_z404_(cfg.z404), ports_(cfg.com_ports),
      busy_(cfg.busy_com_ports), lines_(cfg, std::move(opened)) {
    // A port in use by another program is still there.
    ports_.insert(busy_.begin(), busy_.end());
    for (const auto& [n, path] : cfg.com_devices) {
        ports_.insert(n);
        host_devices_.try_emplace(n, path);
    }
    // A line's pseudo-terminal backs its port as a host device would.
    const auto add_line = [&](int n) {
        ports_.insert(n);
        host_devices_.try_emplace(n, lines_.path(n));
    };
    for (const auto& line : cfg.com_lines) add_line(line.first);
    for (const auto& modem : cfg.com_modems) add_line(modem.first);
    // A port without an address on this bus, such as COM5 on an AT, gets no UART but still exists
    // as an OS/2 device.
    for (int n : ports_)
        if (const std::uint16_t base = base_address(n); base != 0) uarts_[base];
}

// COM1 and COM2 are the same on both buses; COM3 is 3E8h on an AT and 3220h on a Micro Channel.
std::uint16_t SerialHardware::base_address(int n) const {
    if (n == 1 || n == 2) return AT_BASES[n - 1];
    if (micro_channel_) return n >= 3 && n <= 8 ? MCA_BASES[n - 3] : 0;
    return n >= 3 && n <= 4 ? AT_BASES[n - 1] : 0;
}

// Finds the UART whose eight registers hold the port: 3FDh falls in the block at 3F8h and gives
// register 5. The register is set only when a UART is returned.
Uart* SerialHardware::uart_at(std::uint16_t port, int& reg) {
    for (auto& [base, uart] : uarts_) {
        if (port < base || port >= base + 8) continue;
        const int n = port_at(base);
        // A port without its device is an empty address.
        if (!present(n)) return nullptr;
        // The status lines are taken afresh before every access, so a read of the UART sees them
        // as they are now.
        if (lines_.has(n)) uart.set_lines(lines_.lines(n));
        reg = port - base;
        return &uart;
    }
    return nullptr;
}

// The reverse of base_address, 0 when no port has that base.
int SerialHardware::port_at(std::uint16_t base) const {
    for (const int n : ports_)
        if (base_address(n) == base) return n;
    return 0;
}

// For a port on a line, attend comes first; when it fails, the host device is not asked. A port
// with neither line nor host device is always present.
bool SerialHardware::present(int n) {
    if (lines_.has(n) && !lines_.attend(n)) return false;
    const HostSerialDevice* d = host_device(n);
    return d == nullptr || d->available();
}

std::map<int, std::string> SerialHardware::device_paths() const {
    std::map<int, std::string> paths;
    for (const auto& [n, device] : host_devices_) paths[n] = device.path();
    return paths;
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

// A port without a UART has no divisor to ask and reports 9600.
std::uint32_t SerialHardware::bit_rate(int n) const {
    if (const HostSerialDevice* d = host_device(n); d != nullptr && d->is_open())
        return d->bit_rate();
    const auto it = uarts_.find(base_address(n));
    return it == uarts_.end() ? 9600 : it->second.bit_rate();
}

// The host device is opened before a handle is given out, so a failure leaves the handle table and
// the caller's handle as they were.
FsResult SerialHardware::open_device(int n, std::uint16_t mode, std::uint16_t& handle) {
    // A line that is down may come back for the one who looks for it.
    if (lines_.has(n)) lines_.attend(n);
    if (const auto it = host_devices_.find(n); it != host_devices_.end()) {
        if (const DeviceOutcome got = it->second.open(); !got.ok())
            return FsResult::host(got.host_errno);
    }
    // The lowest free number is taken: with 4000h closed and 4001h still open, the next open gets
    // 4000h.
    handle = FIRST_DEVICE_HANDLE;
    while (handles_.count(handle) != 0) ++handle;
    handles_[handle] = DeviceOpen{n, mode};
    return {};
}

const SerialHardware::DeviceOpen* SerialHardware::device_handle(std::uint16_t handle) const {
    const auto it = handles_.find(handle);
    return it == handles_.end() ? nullptr : &it->second;
}

// Gives back one open of the host device, matching the one open_device took. An unknown handle
// changes nothing and returns false.
bool SerialHardware::close_device(std::uint16_t handle) {
    const auto it = handles_.find(handle);
    if (it == handles_.end()) return false;
    if (const auto d = host_devices_.find(it->second.port); d != host_devices_.end())
        d->second.close();
    handles_.erase(it);
    return true;
}

// Several handles may have opened the same device, so each device is closed until it no longer
// reports itself open.
void SerialHardware::close_all_devices() {
    handles_.clear();
    for (auto& [n, device] : host_devices_)
        while (device.is_open()) device.close();
}

// Addresses wrap at 1 MB: 1FFFFEh reads as FFFFEh, the model byte. The date fills FFFF5h to FFFFCh
// without a terminator, and bytes that are not modelled read as 0.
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
