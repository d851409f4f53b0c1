// The configuration ports of a Zenith Z404 card.
#pragma once

#include <array>
#include <cstdint>

namespace machine {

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

} // namespace machine
