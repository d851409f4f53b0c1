// A medium that holds DOS files: a host folder or a FAT image. A volume owns
// the files opened on it, their space accounting, their directory entries
// and their time stamps. Paths reach it already made canonical (8.3 parts,
// upper case for matching, '.' and '..' gone); the drives check what does not
// depend on the medium (drive letter, current directory, a read-only drive)
// before calling it.
#pragma once

#include "machine/drives/dos_path.hpp"
#include "machine/drives/fs_result.hpp"
#include "machine/drives/medium_place.hpp"
#include "machine/drives/open_file.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace machine {

using DosParts = std::vector<DosName>; // a path below the volume's root

// What a lookup found at a path whose directories exist.
struct EntryInfo {
    bool exists = false;
    bool is_dir = false;
    bool root = false;      // the path names the root directory
    bool regular = true;    // a plain file (a host pipe or device is not)
    bool readonly = false;  // the entry's read-only attribute
    std::uint64_t size = 0; // of a file
    FileKey key;            // of an existing file
    std::string name;       // the entry's DOS name (upper case); for a missing one, as given
    // Host path of the entry (links followed) or where a new one goes, and
    // of the directory entry itself; empty on an image.
    std::string host;
    std::string entry;
    // The volume's own reference to the entry, or to the directory that
    // would hold a missing one (an image: the directory's cluster, the slot).
    std::uint64_t where = 0;
    std::uint32_t slot = 0;
};

// How to open a file that lookup() just found (or found missing).
struct OpenMode {
    bool read = false;
    bool write = false;
    bool append = false;             // every write goes to the end
    bool create = false;             // the file is missing: make it
    bool truncate = false;           // the file exists: cut it to nothing
    std::uint64_t initial_size = 0;  // of a created or truncated file
    bool readonly_attribute = false; // of a created file
};

// Allocation figures of the medium. Totals are not yet clamped.
struct VolumeSpace {
    std::uint32_t bytes_per_sector = 512;
    std::uint32_t sectors_per_unit = 1;
    std::uint64_t units = 0;
    std::uint64_t free_units = 0;
};

struct DirEntry {
    std::string name; // the DOS name, upper case
    std::string host; // host path; empty on an image
    bool is_dir = false;
    std::uint64_t size = 0;
};

// Every call taking `at` takes the EntryInfo that lookup() gave for `parts`
// with nothing changed on the volume since. Errors are DOS error numbers or
// host errnos (FsResult).
class Volume {
  public:
    virtual ~Volume() = default;

    // ok() with `out` filled when every directory of parts exists (the last
    // part may be missing); otherwise ERROR_PATH_NOT_FOUND,
    // ERROR_FILE_NOT_FOUND for a last part that cannot be read, or
    // ERROR_NOT_READY when the medium is gone.
    virtual FsResult lookup(const DosParts& parts, EntryInfo& out) = 0;

    // Opens an existing regular file or creates a missing one (mode.create);
    // the caller has checked sharing and a read-only medium. A directory
    // with no slot left or a medium without room for initial_size refuses
    // (ERROR_ACCESS_DENIED, ERROR_DISK_FULL: nothing is left behind).
    virtual FsResult open(const DosParts& parts, const EntryInfo& at, const OpenMode& mode,
                          std::unique_ptr<OpenFile>& out) = 0;

    // `at` missing: a new directory (ERROR_ACCESS_DENIED when there is no room).
    virtual FsResult make_dir(const DosParts& parts, const EntryInfo& at) = 0;
    // `at` an existing directory other than the root: ERROR_ACCESS_DENIED unless empty.
    virtual FsResult remove_dir(const DosParts& parts, const EntryInfo& at) = 0;
    // `at` an existing file: ERROR_ACCESS_DENIED when it has the read-only attribute.
    virtual FsResult remove_file(const DosParts& parts, const EntryInfo& at) = 0;
    // `at` an existing directory: its entries, sorted by name, one per DOS name.
    virtual FsResult list(const DosParts& parts, const EntryInfo& at,
                          std::vector<DirEntry>& out) = 0;
    // `at` an existing regular file: every byte it holds now.
    virtual FsResult read_whole(const DosParts& parts, const EntryInfo& at, std::string& out);

    // ERROR_NOT_READY when the medium is gone.
    virtual FsResult space(VolumeSpace& out) = 0;
    virtual std::uint64_t cluster_bytes() const = 0;
    // The medium refuses every write (a read-only image or disk).
    virtual bool read_only() const = 0;
    // Makes what was written to the medium durable on the host's disk; a
    // host folder's files are as durable as the host makes them.
    virtual FsResult sync() { return {}; }
    // Whether the image or folder is still the one this volume found at its
    // path (kept while the volume never found one).
    virtual MediumPlace place() const = 0;
    // Files may have changed behind the machine's back (a host program ran,
    // the disk was out of its drive): what is cached is not trusted as it is.
    virtual void rescan() = 0;
    // The host may have changed any of its files since the machine last
    // looked (the user had a turn): what is kept of them is checked again
    // before it is used. An image is only read through the machine's own
    // reading of it, and keeps it until a rescan.
    virtual void recheck() {}
};

} // namespace machine
