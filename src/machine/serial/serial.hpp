// Serial hardware: 8250-family UARTs at the standard addresses of the COM
// ports that exist, OS/2 COM devices, an optional Micro Channel machine
// (ROM model word, INT 15h C0h table) and Zenith Z404 card (ports 272h/273h).
// A port backed by a host serial device is there only while that device can
// be had: its UART reads as an empty address and its OS/2 device cannot be
// opened when the device is unplugged or held by another program.
#pragma once

#include "machine/config.hpp"
#include "machine/drives/fs_result.hpp"
#include "machine/serial/host_serial_device.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <set>

namespace machine {

// One 16450-style UART: the registers a program can see, no FIFO. Nothing is
// attached to the line, so sent bytes go nowhere unless the loopback bit of
// the modem control register sends them back.
class Uart {
  public:
    std::uint8_t read(int reg);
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
    bool data_ready_ = false;
    bool thre_pending_ = false;
};

// The Z404 card's two configuration ports: each an index/data register pair
// (write index, write data, write index ...); a read returns the selected
// register and starts the pair over with an index.
class Z404Card {
  public:
    static constexpr std::uint16_t CONTROL_PORT = 0x272;
    static constexpr std::uint16_t DATA_PORT = 0x273;

    std::uint8_t read(std::uint16_t port);
    void write(std::uint16_t port, std::uint8_t value);

  private:
    struct Pair {
        std::array<std::uint8_t, 256> regs{};
        std::uint8_t index = 0;
        bool data_next = false;
    };
    Pair& pair(std::uint16_t port) { return port == CONTROL_PORT ? control_ : data_; }
    Pair control_;
    Pair data_;
};

class SerialHardware {
  public:
    // Where the system configuration table of INT 15h C0h lives in the ROM.
    static constexpr std::uint16_t CONFIG_TABLE_SEGMENT = 0xF000;
    static constexpr std::uint16_t CONFIG_TABLE_OFFSET = 0xE6F5;

    explicit SerialHardware(const MachineConfig& cfg);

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
    HostSerialDevice* host_device_at(std::uint16_t base);

    bool micro_channel_;
    bool has_z404_;
    std::set<int> ports_;
    std::set<int> busy_;
    std::map<std::uint16_t, Uart> uarts_;          // by base address
    std::map<int, HostSerialDevice> host_devices_; // by port number
    Z404Card z404_;
    std::map<std::uint16_t, DeviceOpen> handles_;
};

} // namespace machine
