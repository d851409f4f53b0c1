// The port entry, for records that leave the port open.
#pragma once

#include <cstdint>

// The line editor's width for the port text: nine characters and the NUL.
constexpr std::uint16_t PORT_FIELD_WIDTH = 10;

// Runs until a port is accepted: sets port_name (and port_number).
void enter_port();
