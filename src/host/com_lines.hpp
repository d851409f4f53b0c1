// The sockets of the serial lines, opened once every option is good: the
// listening ports of modems and listening lines, the connections of
// connecting lines. The machine takes them as they are.
#pragma once

#include "machine/config.hpp"
#include "machine/serial/serial_lines.hpp"

namespace host {

// Throws OptionError naming the option of a line that cannot be opened (a
// port in use, a peer that cannot be reached).
machine::LineSockets open_com_lines(const machine::MachineConfig& cfg);

} // namespace host
