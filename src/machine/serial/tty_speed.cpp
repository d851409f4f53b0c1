/*
 * Translates between bit rates and termios constants through one table, so both directions agree.
 * The constants may be mere codes, as on Linux, hence a search instead of arithmetic.
 */
#include "machine/serial/tty_speed.hpp"

namespace machine {

namespace {

struct SpeedRow {
    std::uint32_t rate;
    speed_t speed;
};

constexpr SpeedRow SPEEDS[] = {
    {50, B50},       {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},     {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

} // namespace

std::optional<speed_t> speed_of_rate(std::uint32_t rate) {
    for (const SpeedRow& row : SPEEDS)
        if (row.rate == rate) return row.speed;
    // A rate outside the table, such as 14400, has no constant here.
    return std::nullopt;
}

std::uint32_t rate_of_speed(speed_t speed) {
    for (const SpeedRow& row : SPEEDS)
        if (row.speed == speed) return row.rate;
    // B0 has no row, so it ends here too.
    return 0;
}

} // namespace machine
