// The drives of the machine from the --drive and --disk options, with the
// defaults filled in, every host folder checked and every medium opened.
#pragma once

#include "host/options.hpp"
#include "machine/config.hpp"
#include "machine/drives/drives.hpp"

#include <string>
#include <vector>

namespace host {

struct DriveSetup {
    std::vector<machine::DriveConfig> drives; // sorted by letter
    machine::Media media;                     // the volume of every medium
    std::string folder_to_create;             // the default C: folder, if it is used
    std::vector<std::string> notes;           // lines to show at the start (e.g. a snapshot)
};

// Default C: is ./drive-c unless C: is given, default A: the bundled
// high-capacity set, read through a snapshot, unless A: is given. Each medium is opened once, here,
// so that one that cannot be used is a bad option before anything starts.
// Creates nothing.
DriveSetup setup_drives(const std::vector<std::string>& drive_args,
                        const std::vector<std::string>& disk_args, const HostEnvironment& env);

// Creates the default C: folder once every option has been found usable, so
// that a rejected command line leaves nothing behind.
void create_default_folder(const DriveSetup& setup);

// The first removable drive, else the first drive.
char default_start_drive(const std::vector<machine::DriveConfig>& drives);

} // namespace host
