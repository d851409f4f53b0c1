// A file opened on a volume. The volume that made it keeps its space
// accounting, its directory entry and its time stamps current; the platform
// only numbers it and checks the caller's arguments.
#pragma once

#include "machine/drives/dos_stamp.hpp"
#include "machine/drives/fs_result.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace machine {

// Which file an open file is, for sharing checks: equal keys are the same
// file. Host files share one space (device and inode); an image's files use
// a space of their own.
struct FileKey {
    std::uint64_t space = 0; // 0: the host's files
    std::uint64_t device = 0;
    std::uint64_t node = 0;
    bool operator==(const FileKey&) const = default;
};

struct FileInfo {
    std::uint64_t size = 0;
    std::uint64_t allocated = 0; // size in whole allocation units
    DosStamp created;
    DosStamp written;
    DosStamp accessed;
    bool readonly = false; // the read-only attribute
};

// What a file holds once it is closed.
struct ClosedFigures {
    std::uint64_t size = 0;
    DosStamp written; // the last-write stamp
};

// A stamp left out is left as it is; one the medium cannot hold (a host
// folder's creation time) is not kept.
struct StampChange {
    std::optional<DosStamp> written;
    std::optional<DosStamp> accessed;
    std::optional<DosStamp> created;
};

enum class Whence { start, current, end };

class OpenFile {
  public:
    virtual ~OpenFile() = default; // closes the file if close() was not called

    virtual FileKey key() const = 0;
    // Reads up to n bytes at the position; got is 0 at the end.
    virtual FsResult read(void* data, std::size_t n, std::size_t& got) = 0;
    // Writes at the position (at the end when opened to append). A medium
    // that fills up takes what fits and gives ERROR_DISK_FULL.
    virtual FsResult write(const void* data, std::size_t n, std::size_t& written) = 0;
    // A position before the start gives ERROR_INVALID_PARAMETER.
    virtual FsResult seek(std::int64_t offset, Whence whence, std::uint64_t& position) = 0;
    virtual FsResult size(std::uint64_t& out) = 0;
    virtual FsResult info(FileInfo& out) = 0;
    virtual FsResult set_stamps(const StampChange& change) = 0;
    // Makes everything written lasting; the file is closed whatever it gives.
    virtual FsResult close() = 0;
    // close(), giving what the file holds once closed (the stamp the close
    // sets included); `after` stays empty when that cannot be read.
    virtual FsResult close_reporting(std::optional<ClosedFigures>& after) = 0;
};

} // namespace machine
