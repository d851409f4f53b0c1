// The port entry, for records that leave the port open.
#pragma once

// Runs until a port is accepted: sets port_name (and port_number).
void enter_port();
