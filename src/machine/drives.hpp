// Drives and disks: DOS drive letters mapped to host folders, removable
// drives holding one disk out of a list, path resolution confined to the
// drive, per-drive current directories, capacity and free space.
#pragma once

#include "machine/config.hpp"
#include "machine/dos_error.hpp"
#include "machine/dos_path.hpp"

#include <cstdint>
#include <map>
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

// A DOS path resolved against the drives. When error is 0 the path's
// directories exist; `exists` tells whether its last part does.
struct Resolved {
    int error = 0; // DOS error number
    VolumeId volume;
    std::string dos;            // canonical, e.g. "C:\TL5\INS_$$$"
    std::vector<DosName> parts; // the canonical path below the root
    std::string host;           // the entry (links followed), or where a new one goes
    std::string entry;          // the directory entry itself (a link is not followed)
    bool exists = false;
    bool is_dir = false;
    bool root = false;     // the path names the drive's root directory
    bool readonly = false; // the medium refuses writes
};

// Allocation figures as DosQFSInfo reports them.
struct DriveSpace {
    std::uint32_t bytes_per_sector = 512;
    std::uint32_t sectors_per_unit = 1;
    std::uint32_t units = 0;
    std::uint32_t free_units = 0;
};

struct DirEntry {
    std::string name; // the DOS name, upper case
    std::string host; // host path
    bool is_dir = false;
    std::uint64_t size = 0;
};

class Drives {
  public:
    explicit Drives(const MachineConfig& cfg);

    // Disk swapping (front ends, key scripts).
    std::vector<char> letters() const;
    bool exists(char letter) const;
    bool is_removable(char letter) const;
    int disk_count(char letter) const;
    int inserted(char letter) const;     // index into the disk list, -1: empty
    void insert(char letter, int index); // -1 empties the drive
    std::string status_line() const;     // e.g. "A: disk 2 of 4   B: empty"

    // Current drive of the machine (DosQCurDisk / DosSelectDisk).
    char current_drive() const { return current_; }
    bool select_drive(char letter); // false: no such drive

    // Current directory of a drive without its letter, e.g. "\TL5".
    std::string current_dir(char letter) const;
    int change_dir(const std::string& dos_path); // DOS error, or 0

    // A DOS path ("A:tl5.mdm", "\install.bat", "C:\TL5\x") against the
    // drives, confined to the drive's folder.
    Resolved resolve(const std::string& dos_path) const;
    // Host folder of the current directory of the current drive; empty
    // when that drive is not ready.
    std::string current_host_dir() const;
    // True while the volume is still in its drive.
    bool present(VolumeId v) const;
    int readable(VolumeId v) const; // DOS error when the volume is gone, or 0
    bool read_only(VolumeId v) const;

    // Space: total and free allocation units of the medium in a drive.
    int space(char letter, DriveSpace& out) const;
    // Allocation unit of the medium, in bytes.
    std::uint64_t cluster_bytes(VolumeId v) const;
    // A file on v grows from old_size to wanted bytes: the size it may
    // reach (wanted, or less when the medium fills up). Counts the growth.
    std::uint64_t grow(VolumeId v, std::uint64_t old_size, std::uint64_t wanted);
    // Whether grow() may ever give less than wanted on v (a formatted disk,
    // or a host folder with a size or free space of its own).
    bool limited(VolumeId v) const;
    // Whether the directory that would hold r (not yet there) takes one
    // more entry: a formatted disk's root has a fixed number of slots and a
    // subdirectory grows by whole clusters. access_denied when it cannot.
    int entry_room(const Resolved& r);
    // Files on v changed in a way grow() did not see (created, truncated,
    // deleted, written by a host program).
    void changed(VolumeId v) const;

    // Directory services for the platform and the command processor.
    FsResult make_dir(const std::string& dos_path);
    FsResult remove_dir(const std::string& dos_path);
    FsResult remove_file(const std::string& dos_path);
    FsResult list_dir(const std::string& dos_path, std::vector<DirEntry>& out) const;

  private:
    struct Drive {
        DriveConfig cfg;
        std::vector<DosName> cwd;
        std::uint64_t baseline_used = 0; // bytes in use when the machine started
    };
    struct Usage {
        bool valid = false;
        std::uint64_t used = 0; // bytes, whole clusters
    };

    const Drive* find(char letter) const;
    Drive* find(char letter);
    // Host folder of the medium in the drive, or a DOS error.
    int medium(const Drive& d, std::string& host_dir, VolumeId& v, bool& readonly) const;
    std::uint64_t format_bytes(VolumeId v) const;
    std::uint64_t used_bytes(VolumeId v, const std::string& host_dir) const;
    // Total and free bytes of the medium; `limited`: writes are capped here.
    void capacity(const Drive& d, VolumeId v, const std::string& host_dir, std::uint64_t& total,
                  std::uint64_t& free, bool& limited) const;

    std::vector<Drive> drives_;
    char current_ = 'A';
    mutable std::map<VolumeId, Usage> usage_;
};

// Short forms for building configurations (tests, the host).
DriveConfig fixed_drive(char letter, const std::string& host_dir);
DriveConfig removable_drive(char letter, std::vector<DiskConfig> disks, int inserted = 0);
DiskConfig disk(const std::string& host_dir, std::uint64_t format_bytes, bool readonly = false);

} // namespace machine
