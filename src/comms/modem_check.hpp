// Whether a chosen device can be used with this system and these versions.
#pragma once

#include "comms/modem_catalogue.hpp"

// True when the catalogue record may be taken, false when the user is to
// choose again. May show a notice, lower versions to DosOnly or end the program.
bool check_modem_choice(int index);
bool check_modem_record(const ModemRecord& record);
// True when the device that a "380H" record describes answers (INT 14h 0Fh).
bool probe_port_380h();
