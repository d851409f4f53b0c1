#include "host/drive_setup.hpp"

#include "host/option_error.hpp"
#include "host/option_values.hpp"
#include "machine/drives/drives.hpp"
#include "machine/fat/fat_volume.hpp"

#include <filesystem>
#include <map>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace host {

namespace {

constexpr std::uint64_t BUNDLED_FORMAT = 1228800; // 1.2M

std::string absolute_in(const std::string& dir, const HostEnvironment& env) {
    fs::path p(dir);
    if (p.is_relative() && !env.work_dir.empty()) p = fs::path(env.work_dir) / p;
    return p.lexically_normal().string();
}

// What path names (links followed), asked of the host once for every check.
fs::file_status status_of(const std::string& path) {
    std::error_code ec;
    return fs::status(path, ec);
}

void check_folder(const std::string& option, const std::string& dir, bool readonly,
                  const fs::file_status& st) {
    if (!fs::is_directory(st))
        throw OptionError(
            option + ": " +
            (fs::exists(st) ? dir + " is not a folder" : "the folder " + dir + " does not exist"));
    if (!readonly && access(dir.c_str(), W_OK) != 0)
        throw OptionError(option + ": the folder " + dir +
                          " is not writable (add ,readonly to use it read-only)");
}

// An image is mounted once here, so that one that cannot be used is a bad
// option before anything starts; the machine mounts it again for good.
void check_image(const std::string& option, const std::string& image, bool readonly) {
    std::string error;
    if (machine::make_image_volume(image, readonly, error) == nullptr)
        throw OptionError(option + ": " + image + ": " + error);
}

machine::DriveConfig default_drive_c(const HostEnvironment& env) {
    return machine::fixed_drive('C', absolute_in("drive-c", env));
}

// The sample sets: beside tl5ins in the build folder, or where it is installed.
std::string bundled_dist(const HostEnvironment& env) {
    const std::string beside = env.exe_dir + "/dist";
    const std::string installed = env.exe_dir + "/" TL5_INSTALLED_DIST;
    std::error_code ec;
    if (!fs::is_directory(beside, ec) && fs::is_directory(installed, ec))
        return fs::path(installed).lexically_normal().string();
    return beside;
}

machine::DriveConfig default_drive_a(const HostEnvironment& env) {
    std::vector<machine::DiskConfig> disks;
    const std::string dist = bundled_dist(env);
    for (const char* name : {"disk1", "disk2"}) {
        const std::string dir = dist + "/high/" + name;
        std::error_code ec;
        if (!fs::is_directory(dir, ec))
            throw OptionError("the bundled sample disk " + dir +
                              " is missing (build the sample set, or give --disk A:=DIR)");
        disks.push_back(machine::disk(dir, BUNDLED_FORMAT));
    }
    return machine::removable_drive('A', std::move(disks));
}

} // namespace

DriveSetup setup_drives(const std::vector<std::string>& drive_args,
                        const std::vector<std::string>& disk_args, const HostEnvironment& env) {
    DriveSetup setup;
    std::map<char, machine::DriveConfig> drives;
    for (const std::string& arg : drive_args) {
        machine::DriveConfig d = parse_drive_option(arg);
        if (drives.count(d.letter) != 0)
            throw OptionError("--drive " + arg + ": drive " + d.letter + ": is given twice");
        d.host_dir = absolute_in(d.host_dir, env);
        const fs::file_status st = status_of(d.host_dir);
        if (fs::is_regular_file(st)) {
            if (d.size || d.free)
                throw OptionError("--drive " + arg + ": an image has its own size and free space");
            d.image = d.host_dir;
            d.host_dir.clear();
            check_image("--drive " + arg, d.image, d.readonly);
        } else {
            check_folder("--drive " + arg, d.host_dir, d.readonly, st);
        }
        drives[d.letter] = d;
    }
    for (const std::string& arg : disk_args) {
        auto [letter, disk] = parse_disk_option(arg);
        auto it = drives.find(letter);
        if (it != drives.end() && !it->second.removable)
            throw OptionError("--disk " + arg + ": drive " + letter +
                              ": is a fixed disk (given with --drive)");
        disk.host_dir = absolute_in(disk.host_dir, env);
        const fs::file_status st = status_of(disk.host_dir);
        if (fs::is_regular_file(st)) {
            if (disk.format_bytes != 0)
                throw OptionError("--disk " + arg + ": an image has its own format");
            disk.image = disk.host_dir;
            disk.host_dir.clear();
            check_image("--disk " + arg, disk.image, disk.readonly);
        } else {
            check_folder("--disk " + arg, disk.host_dir, disk.readonly, st);
        }
        if (it == drives.end())
            it = drives.emplace(letter, machine::removable_drive(letter, {})).first;
        it->second.disks.push_back(disk);
    }
    if (drives.count('C') == 0) {
        drives['C'] = default_drive_c(env);
        setup.folder_to_create = drives['C'].host_dir;
    }
    if (drives.count('A') == 0) drives['A'] = default_drive_a(env);

    for (auto& [letter, d] : drives) setup.drives.push_back(std::move(d));
    return setup;
}

void create_default_folder(const DriveSetup& setup) {
    if (setup.folder_to_create.empty()) return;
    const std::string& dir = setup.folder_to_create;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec)
        throw OptionError("cannot create the default drive C: folder " + dir + ": " + ec.message());
    check_folder("drive C:", dir, false, status_of(dir));
}

char default_start_drive(const std::vector<machine::DriveConfig>& drives) {
    for (const auto& d : drives)
        if (d.removable) return d.letter;
    return drives.empty() ? 'C' : drives.front().letter;
}

} // namespace host
