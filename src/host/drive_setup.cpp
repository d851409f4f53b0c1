#include "host/drive_setup.hpp"

#include "host/drive_option.hpp"
#include "host/option_error.hpp"
#include "machine/drives/drives.hpp"
#include "machine/fat/disk_source.hpp"
#include "machine/mount.hpp"

#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace host {

namespace {

constexpr std::uint64_t BUNDLED_FORMAT = 1228800; // 1.2M

// The drives as the options give them, each medium with its volume.
class DriveList {
  public:
    // A drive option after those before it: a letter is one fixed drive or
    // one removable drive.
    void add(DriveOption d, const HostEnvironment& env) {
        auto it = drives_.find(d.letter);
        if (!d.removable && it != drives_.end())
            throw OptionError(d.named + ": drive " + d.letter + ": is given twice");
        if (d.removable && it != drives_.end() && !it->second.removable)
            throw OptionError(d.named + ": drive " + d.letter +
                              ": is a fixed disk (given with --drive)");
        locate_medium(d, env);
        add_medium(d.named, d.letter, d.removable, d.medium);
    }

    // A medium the host has found already (a default drive's comes here
    // directly), opened for good.
    void add_medium(const std::string& named, char letter, bool removable, machine::Medium m) {
        refuse_second_writer(named, letter, m);
        machine::MountResult mounted = machine::mount(m, removable);
        m.snapshot |= mounted.snapshot;
        if (!mounted.ok()) throw OptionError(named + ": " + m.path + ": " + mounted.error);
        if (!mounted.note.empty()) notes_.push_back(mounted.note);
        auto it = drives_.find(letter);
        if (it == drives_.end()) {
            machine::DriveConfig d =
                removable ? machine::removable_drive(letter, {}) : machine::fixed_drive(letter, {});
            it = drives_.emplace(letter, std::move(d)).first;
        }
        machine::DriveConfig& d = it->second;
        machine::VolumeId id{letter, -1};
        if (removable) {
            id.disk = static_cast<int>(d.disks.size());
            d.disks.push_back(m);
        } else {
            d.medium = m;
        }
        media_[id] = std::move(mounted.volume);
    }

    bool has(char letter) const { return drives_.count(letter) != 0; }

    DriveSetup take() {
        DriveSetup setup;
        for (auto& [letter, d] : drives_) setup.drives.push_back(std::move(d));
        setup.media = std::move(media_);
        setup.notes = std::move(notes_);
        return setup;
    }

  private:
    struct ImageUse {
        std::uint64_t device = 0, node = 0;
        char letter = 0;
        bool writes = false;
    };

    // An image is written in place through one drive only: given again in
    // this run, its lock would name another process.
    void refuse_second_writer(const std::string& named, char letter, const machine::Medium& m) {
        struct stat st {};
        if (m.kind != machine::Medium::Kind::Image || ::stat(m.path.c_str(), &st) != 0) return;
        // Read through an overlay, or a preserved format, an image is never
        // written in place: any number of drives may read it.
        const bool writes = !m.readonly && m.overlay.empty() && !m.snapshot &&
                            !machine::fat::is_preserved_file(m.path);
        const ImageUse use{st.st_dev, st.st_ino, letter, writes};
        for (const ImageUse& u : images_)
            if (u.device == use.device && u.node == use.node && (u.writes || use.writes))
                throw OptionError(named + ": " + m.path + ": the image is in drive " + u.letter +
                                  ": already, and an image written in place is in one drive only");
        images_.push_back(use);
    }

    std::map<char, machine::DriveConfig> drives_;
    machine::Media media_;
    std::vector<ImageUse> images_;
    std::vector<std::string> notes_;
};

// The sample sets: beside tl5ins in the build folder, or where it is installed.
std::string bundled_dist(const HostEnvironment& env) {
    const std::string beside = env.exe_dir + "/dist";
    const std::string installed = env.exe_dir + "/" TL5_INSTALLED_DIST;
    std::error_code ec;
    // With neither folder present the one beside the program is returned, so that is the path
    // default_drive_a names in its error.
    if (!fs::is_directory(beside, ec) && fs::is_directory(installed, ec))
        return fs::path(installed).lexically_normal().string();
    return beside;
}

void add_default_drive_a(DriveList& drives, const HostEnvironment& env) {
    const std::string dist = bundled_dist(env);
    for (const char* name : {"disk1", "disk2"}) {
        const std::string dir = dist + "/high/" + name;
        std::error_code ec;
        if (!fs::is_directory(dir, ec))
            throw OptionError("the bundled sample disk " + dir +
                              " is missing (build the sample set, or give --disk A:=DIR)");
        // What we ship is never written: its changes last for the run only.
        machine::Medium m = machine::disk(dir, BUNDLED_FORMAT);
        m.snapshot = true;
        drives.add_medium("drive A:", 'A', true, m);
    }
}

} // namespace

DriveSetup setup_drives(const std::vector<std::string>& drive_args,
                        const std::vector<std::string>& disk_args, const HostEnvironment& env) {
    DriveList drives;
    for (const std::string& arg : drive_args) drives.add(read_drive_option(arg), env);
    for (const std::string& arg : disk_args) drives.add(read_disk_option(arg), env);
    std::string folder_to_create;
    if (!drives.has('C')) {
        const std::string dir = in_work_dir("drive-c", env);
        drives.add_medium("drive C:", 'C', false, machine::fixed_drive('C', dir).medium);
        folder_to_create = dir;
    }
    if (!drives.has('A')) add_default_drive_a(drives, env);
    DriveSetup setup = drives.take();
    setup.folder_to_create = folder_to_create;
    return setup;
}

void create_default_folder(const DriveSetup& setup) {
    if (setup.folder_to_create.empty()) return;
    const std::string& dir = setup.folder_to_create;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec)
        throw OptionError("cannot create the default drive C: folder " + dir + ": " + ec.message());
    check_folder("drive C:", dir, false, fs::status(dir, ec));
}

char default_start_drive(const std::vector<machine::DriveConfig>& drives) {
    for (const auto& d : drives)
        if (d.removable) return d.letter;
    // An empty list still yields a letter.
    return drives.empty() ? 'C' : drives.front().letter;
}

} // namespace host
