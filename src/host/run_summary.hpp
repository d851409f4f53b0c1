// The lines the host prints after everything on the machine has ended: the
// status and what it means, the files written per DOS directory and host
// folder, and the programs started with their arguments.
#pragma once

#include "machine/records/activity_log.hpp"

#include <string>

namespace host {

// What a host status means, e.g. "the installation is complete".
std::string status_meaning(int status, bool os2);

// The summary, each line ending in a line feed.
std::string run_summary(const machine::ActivityLog& activity, int status, bool os2);

} // namespace host
