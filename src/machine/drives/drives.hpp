// Drives and disks: DOS drive letters mapped to volumes, removable drives
// holding one disk out of a list, per-drive current directories, and the
// checks of DOS paths that do not depend on the medium.
#pragma once

#include "machine/config.hpp"
#include "machine/drives/dos_path.hpp"
#include "machine/drives/fs_result.hpp"
#include "machine/drives/volume.hpp"
#include "machine/records/activity_log.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace machine {

// The medium a file lives on: a fixed drive (disk -1) or one disk of a
// removable drive.
struct VolumeId {
    char letter = 0;
    int disk = -1;
    bool operator==(const VolumeId&) const = default;
    auto operator<=>(const VolumeId&) const = default;
};

// A DOS path resolved against the drives. When error is ok() the path's
// directories exist; `exists` tells whether its last part does.
struct Resolved {
    FsResult error;
    VolumeId volume;
    std::string dos;  // canonical, e.g. "C:\TL5\INS_$$$"
    DosParts parts;   // the canonical path below the root
    std::string host; // the host file (links followed) or where a new one goes; empty on an image
    bool exists = false;
    bool is_dir = false;
    bool root = false;     // the path names the drive's root directory
    bool readonly = false; // the medium refuses writes
    EntryInfo found;       // what the volume found there
};

// Allocation figures as DosQFSInfo reports them.
struct DriveSpace {
    std::uint32_t bytes_per_sector = 512;
    std::uint32_t sectors_per_unit = 1;
    std::uint32_t units = 0;
    std::uint32_t free_units = 0;
};

// A medium that may have lost what a run wrote to it: its image or folder
// is no longer at its path (removed, or another one in its place), or it
// could not be flushed to the host's disk (its place kept).
struct LostMedium {
    VolumeId volume;
    std::string path; // the image or folder as its drive names it
    bool image = false;
    MediumPlace place = MediumPlace::kept;
};

// The volumes that hold the media of a machine's drives, opened before it
// starts: a fixed drive's (disk -1) and each disk's.
using Media = std::map<VolumeId, std::shared_ptr<Volume>>;

class Drives {
  public:
    // The drives that cfg describes, on the volumes opened for them; a
    // medium without one reads as a drive with no disk in it.
    Drives(const MachineConfig& cfg, Media media);
    // Where disk changes, directories made and files removed are told; not owned.
    void set_activity(ActivityLog* log) { activity_ = log; }
    ActivityLog* activity() const { return activity_; }

    // Disk swapping (front ends, key scripts).
    std::vector<char> letters() const;
    bool exists(char letter) const;
    bool is_removable(char letter) const;
    int disk_count(char letter) const;
    int inserted(char letter) const; // index into the disk list, -1: empty
    // -1 empties the drive; the disk taken out is made durable first.
    void insert(char letter, int index);
    std::string status_line() const; // e.g. "A: disk 2 of 4   B: empty"

    // Current drive of the machine (DosQCurDisk / DosSelectDisk).
    char current_drive() const { return current_; }
    bool select_drive(char letter); // false: no such drive

    // Current directory of a drive without its letter, e.g. "\TL5".
    std::string current_dir(char letter) const;
    FsResult change_dir(const std::string& dos_path);

    // A DOS path ("A:tl5.mdm", "\install.bat", "C:\TL5\x") against the
    // drives, confined to the drive's medium.
    Resolved resolve(const std::string& dos_path) const;
    // True while the volume is still in its drive.
    bool present(VolumeId v) const;
    FsResult readable(VolumeId v) const; // an error when the volume is gone
    bool read_only(VolumeId v) const;

    // Opens (or creates) the file that resolve() just gave; the caller has
    // checked the arguments, sharing and a read-only medium. A file opened
    // to change it tells the activity log when it is closed.
    FsResult open(const Resolved& r, const OpenMode& mode, std::unique_ptr<OpenFile>& out);
    // Every byte of the file that resolve() just gave (the command processor's reads).
    FsResult read_whole(const Resolved& r, std::string& out);
    // Where a resolved path's changes go, as the activity log tells it: the
    // host file, or the image that holds it, or the medium whose overlay or
    // snapshot holds it.
    Place place(const Resolved& r) const;
    // Space: total and free allocation units of the medium in a drive.
    FsResult space(char letter, DriveSpace& out) const;
    // Files on v may have changed behind the machine's back (a host program
    // ran, the disk went in).
    void rescan(VolumeId v);
    // The host may have changed any folder since the machine last looked (it
    // took a key, a host program ran): host folders are checked again at
    // their next use. Until then the machine trusts what it saw.
    void recheck();
    // At the end of a run: flushes every medium to the host's disk, and
    // gives those that may have lost what was written to them.
    std::vector<LostMedium> finish_media();

    // Directory services for the platform and the command processor.
    FsResult make_dir(const std::string& dos_path);
    FsResult remove_dir(const std::string& dos_path);
    FsResult remove_file(const std::string& dos_path);
    FsResult list_dir(const std::string& dos_path, std::vector<DirEntry>& out) const;

  private:
    struct Drive {
        DriveConfig cfg;
        std::vector<DosName> cwd;
        // The fixed drive's medium, or one per disk of a removable drive;
        // nullptr for a medium that cannot be read.
        std::vector<std::shared_ptr<Volume>> volumes;
    };

    const Drive* find(char letter) const;
    Drive* find(char letter);
    Volume* volume(VolumeId v) const;
    const Medium* medium_of(VolumeId v) const;
    // The medium in the drive, or an error.
    FsResult medium(const Drive& d, Volume*& vol, VolumeId& v) const;

    std::vector<Drive> drives_;
    std::vector<VolumeId> unsynced_; // media whose sync failed
    char current_ = 'A';
    ActivityLog* activity_ = nullptr;
};

// Short forms for building configurations (tests, the host).
DriveConfig fixed_drive(char letter, const std::string& host_dir);
DriveConfig removable_drive(char letter, std::vector<Medium> disks, int inserted = 0);
// A disk on a host folder with a format.
Medium disk(const std::string& host_dir, std::uint64_t format_bytes, bool readonly = false);
Medium image_medium(const std::string& file, bool readonly = false);

} // namespace machine
