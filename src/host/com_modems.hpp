// --com-modem COMn[,phonebook=F][,listen=PORT][,telnet]: the machine's own
// modem on a COM port.
#pragma once

#include "host/com_devices.hpp"
#include "machine/config.hpp"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace host {

// The phonebook is read now. A port may have one modem, and not a device
// too, nor be busy. Throws OptionError.
std::map<int, machine::ModemConfig> parse_com_modems(const std::vector<std::string>& args,
                                                     const std::set<int>& busy_ports,
                                                     const ComDevices& devices);

} // namespace host
