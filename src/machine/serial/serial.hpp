// Serial hardware: 8250-family UARTs at the standard addresses of the COM
// ports that exist, OS/2 COM devices, an optional Micro Channel machine
// (ROM model word, INT 15h C0h table) and Zenith Z404 card (ports 272h/273h).
// A port backed by a host serial device is there only while that device can
// be had: its UART reads as an empty address and its OS/2 device cannot be
// opened when the device is unplugged or held by another program. A port
// on a serial line (the modem, a TCP line) is backed by the line's
// pseudo-terminal in the same way, and its UART shows the line's
// modem-status lines.
#pragma once

#include "machine/config.hpp"
#include "machine/drives/fs_result.hpp"
#include "machine/serial/host_serial_device.hpp"
#include "machine/serial/serial_lines.hpp"
#include "machine/serial/uart.hpp"
#include "machine/serial/z404_card.hpp"

#include <cstdint>
#include <map>
#include <set>

namespace machine {

class SerialHardware {
  public:
    // Where the system configuration table of INT 15h C0h lives in the ROM.
    static constexpr std::uint16_t CONFIG_TABLE_SEGMENT = 0xF000;
    static constexpr std::uint16_t CONFIG_TABLE_OFFSET = 0xE6F5;

    // Lines without a socket in `opened` open their own; throws
    // std::runtime_error when one cannot.
    explicit SerialHardware(const MachineConfig& cfg, LineSockets opened = {});

    // I/O ports: an address with nothing behind it reads FFh and ignores writes.
    std::uint8_t port_in(std::uint16_t port);
    void port_out(std::uint16_t port, std::uint8_t value);

    // The I/O base address of COM port n on this machine, 0 when it has none.
    std::uint16_t base_address(int n) const;

    // OS/2 COM devices: COMn exists when the port exists (busy ports too).
    bool device_exists(int n) const;
    bool device_busy(int n) const;
    // The port's bit rate: the host device's while it is open, else the
    // UART's divisor; 0 when the host device's cannot be read.
    std::uint32_t bit_rate(int n) const;
    // The host device behind COMn, or nullptr for a modelled port.
    const HostSerialDevice* host_device(int n) const;
    // The host path of every port that has one (a host device, or a line's
    // pseudo-terminal): what programs get as TL5_COMn_DEVICE.
    std::map<int, std::string> device_paths() const;

    // The serial lines: their record, and the waits that move their bytes.
    void set_line_listener(LineListener* listener) { lines_.set_listener(listener); }
    void service_lines() { lines_.service(); }
    int wait(std::span<pollfd> extra, int timeout_ms) { return lines_.wait(extra, timeout_ms); }

    // Open handles of the COM devices (the device driver's side of DosOpen),
    // numbered from 4000h so that they never meet file handles.
    struct DeviceOpen {
        int port;
        std::uint16_t mode; // DosOpen open mode: access and sharing bits
    };
    static constexpr std::uint16_t FIRST_DEVICE_HANDLE = 0x4000;
    // A host-backed port takes its host device first (EBUSY: in use).
    FsResult open_device(int n, std::uint16_t mode, std::uint16_t& handle);
    const DeviceOpen* device_handle(std::uint16_t handle) const;
    bool close_device(std::uint16_t handle);
    void close_all_devices();
    const std::map<std::uint16_t, DeviceOpen>& device_handles() const { return handles_; }

    // Real-mode memory as far as the ROM goes (20-bit linear address).
    std::uint8_t rom_byte(std::uint32_t linear) const;
    bool micro_channel() const { return micro_channel_; }

    bool interrupts_enabled = true;

  private:
    Uart* uart_at(std::uint16_t port, int& reg);
    int port_at(std::uint16_t base) const;
    // Whether COMn's device (if it has one) can be had now.
    bool present(int n);

    bool micro_channel_;
    bool has_z404_;
    std::set<int> ports_;
    std::set<int> busy_;
    SerialLines lines_;
    std::map<std::uint16_t, Uart> uarts_;          // by base address
    std::map<int, HostSerialDevice> host_devices_; // by port number
    Z404Card z404_;
    std::map<std::uint16_t, DeviceOpen> handles_;
};

} // namespace machine
