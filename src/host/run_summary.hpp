// The lines the host prints after everything on the machine has ended: the
// media the run lost, the status and what it means, the files written per
// DOS directory and host folder, and the programs started with their
// arguments.
#pragma once

#include "machine/drives/drives.hpp"
#include "machine/records/activity_log.hpp"

#include <string>
#include <vector>

namespace host {

// What a host status means, e.g. "the installation is complete".
std::string status_meaning(int status, bool os2);

// One message for each lost medium, naming it and saying how many of the
// files written to it are lost (without the program's name).
std::vector<std::string> lost_media_lines(const machine::ActivityLog& activity,
                                          const std::vector<machine::LostMedium>& lost);

// The summary, each line ending in a line feed. Files lost with a medium
// are not counted.
std::string run_summary(const machine::ActivityLog& activity, int status, bool os2,
                        const std::vector<machine::LostMedium>& lost = {});

} // namespace host
