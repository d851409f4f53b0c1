// --com-device COMn=PATH|tcp:HOST:PORT|listen:PORT: COM ports backed by host
// serial devices, or by TCP lines without a modem.
#pragma once

#include "machine/config.hpp"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace host {

struct ComDevices {
    std::map<int, std::string> ttys;             // COMn=PATH
    std::map<int, machine::TcpLineConfig> lines; // COMn=tcp:... or listen:...
    bool has(int n) const { return ttys.count(n) != 0 || lines.count(n) != 0; }
};

// Each path must be a terminal device that can be opened now (one held by
// another program counts: it is there, only busy); a TCP line's address is
// only read here (its connection is made once every option is good).
// Throws OptionError.
ComDevices parse_com_devices(const std::vector<std::string>& args, const std::set<int>& busy_ports);

} // namespace host
