// The drives of the machine from the --drive and --disk options, with the
// defaults filled in and every host folder checked.
#pragma once

#include "frontend/key_script.hpp"
#include "host/options.hpp"
#include "machine/config.hpp"

#include <string>
#include <vector>

namespace host {

// Sorted by letter. Default C: is ./drive-c (created) unless C: is given,
// default A: the bundled high-capacity set unless A: is given.
std::vector<machine::DriveConfig> setup_drives(const std::vector<std::string>& drive_args,
                                               const std::vector<std::string>& disk_args,
                                               const HostEnvironment& env);

// The first removable drive, else the first drive.
char default_start_drive(const std::vector<machine::DriveConfig>& drives);

// Every `disk X:N` of the script names a disk that drive X has.
void check_script_disks(const std::vector<frontend::ScriptItem>& script,
                        const std::vector<machine::DriveConfig>& drives);

} // namespace host
