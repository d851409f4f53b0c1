// Serial hardware: 8250-family UARTs at the standard addresses of the COM
// ports that exist, OS/2 COM devices, an optional Micro Channel machine
// (ROM model word, INT 15h C0h table) and Zenith Z404 card (ports 272h/273h).
#pragma once

#include "machine/config.hpp"

#include <cstdint>

namespace machine {

class SerialHardware {
  public:
    explicit SerialHardware(const MachineConfig& cfg);

    std::uint8_t port_in(std::uint16_t port);
    void port_out(std::uint16_t port, std::uint8_t value);

    bool interrupts_enabled = true;

  private:
    MachineConfig cfg_;
};

} // namespace machine
