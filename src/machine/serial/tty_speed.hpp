// Bit rates as numbers and as the host's termios speed constants.
#pragma once

#include <cstdint>
#include <optional>
#include <termios.h>

namespace machine {

// The termios constant of a bit rate, nothing when the host has none for it.
std::optional<speed_t> speed_of_rate(std::uint32_t rate);

// The bit rate of a termios constant, 0 for B0 or an unknown constant.
std::uint32_t rate_of_speed(speed_t speed);

} // namespace machine
