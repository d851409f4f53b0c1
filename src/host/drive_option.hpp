// One --drive or --disk value, read from its text: the drive it names and
// the medium that holds its files, with the settings given for it.
#pragma once

#include "host/options.hpp"
#include "machine/config.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace host {

struct DriveOption {
    std::string named; // "--drive C:=DIR,readonly": what its messages begin with
    char letter = 0;
    bool removable = false; // --disk: one disk of a removable drive
    machine::Medium medium;
};

// --drive X:=PATH[,size=N][,free=N][,readonly][,overlay=P|,snapshot]
DriveOption read_drive_option(std::string_view arg);
// --disk X:=PATH[,format=F][,readonly][,overlay=P|,snapshot]
DriveOption read_disk_option(std::string_view arg);

// A relative path taken from the working folder.
std::string in_work_dir(const std::string& path, const HostEnvironment& env);

// Asks the host once what the path names (from the working folder): a
// file is an image, which has no size, free space or format of its own to
// be given; anything else must be a folder, writable unless the medium is
// read-only.
void locate_medium(DriveOption& d, const HostEnvironment& env);

// The folder of a drive exists, and is writable unless it is used read-only;
// st is what the host said of it.
void check_folder(const std::string& named, const std::string& dir, bool readonly,
                  const std::filesystem::file_status& st);

} // namespace host
