// The environment of a host program started on the machine: the host's own,
// with the machine's COM port devices in it. What COMn is comes from the
// machine alone: the variables that name devices are never inherited.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace machine {

// parent: a NULL-terminated NAME=VALUE list (environ). key_waits: the
// program takes its keys from the script (KEY_WAITS_VARIABLE).
std::vector<std::string> program_environment(const char* const* parent,
                                             const std::map<int, std::string>& com_devices,
                                             bool key_waits = false);

} // namespace machine
