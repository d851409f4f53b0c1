// --com-device COMn=PATH: COM ports backed by host serial devices.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace host {

// The port numbers and their device paths. Each path must be a terminal
// device that can be opened now (one held by another program counts: it is
// there, only busy). Throws OptionError.
std::map<int, std::string> parse_com_devices(const std::vector<std::string>& args,
                                             const std::set<int>& busy_ports);

} // namespace host
