/*
 * Opens a disk file by its content, not its name: up to 12 leading bytes tell ImageDisk and
 * Teledisk files from a raw image. A raw image goes to ImageFile, which opens the path for itself;
 * a preserved file is read whole, decoded, and handed to PreservedSectors along with the
 * descriptor. Until that handover each way out must close fd. On failure error is set and source
 * stays empty.
 */
#include "machine/fat/disk_source.hpp"

#include "machine/fat/image_file.hpp"
#include "machine/fat/imd_reader.hpp"
#include "machine/fat/td0_reader.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace machine::fat {

namespace {

// No preserved floppy file is larger than the sectors it holds, plus its
// headers.
constexpr std::uint64_t MAX_PRESERVED_FILE = 2 * MAX_PRESERVED_BYTES;

bool read_whole(int fd, std::uint64_t size, std::vector<std::uint8_t>& out) {
    out.resize(size);
    return pread_all(fd, 0, out);
}

} // namespace

bool is_preserved_file(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::vector<std::uint8_t> head(12);
    const ssize_t n = ::pread(fd, head.data(), head.size(), 0);
    ::close(fd);
    // A failed read leaves an empty head, so it is answered like a file of another kind.
    head.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return looks_like_imd(head) || looks_like_td0(head);
}

DiskSource open_disk_source(const std::string& path, bool write) {
    DiskSource out;
    const int fd = open_locked(path, O_RDONLY, LOCK_SH, out.error);
    if (fd < 0) return out;
    struct stat st {};
    ::fstat(fd, &st);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    std::vector<std::uint8_t> head(std::min<std::uint64_t>(size, 12));
    if (!pread_all(fd, 0, head)) {
        ::close(fd);
        out.error = "cannot be read";
        return out;
    }
    const bool imd = looks_like_imd(head);
    if (!imd && !looks_like_td0(head)) {
        ::close(fd);
        out.format = "raw image";
        auto raw = std::make_unique<ImageFile>();
        out.error = raw->open(path, !write);
        if (out.error.empty()) out.source = std::move(raw);
        return out;
    }
    // From here on write plays no part: the descriptor was opened read-only.
    out.preserved = true;
    std::vector<std::uint8_t> file;
    PreservedDisk disk;
    // Checked before read_whole() sets aside memory for the entire size.
    if (size > MAX_PRESERVED_FILE)
        out.error = "larger than any preserved floppy";
    else if (!read_whole(fd, size, file))
        out.error = "cannot be read";
    else
        out.error = imd ? read_imd(file, disk) : read_td0(file, disk);
    if (!out.error.empty()) {
        ::close(fd);
        out.error = std::string(imd ? "ImageDisk" : "Teledisk") + " file damaged: " + out.error;
        return out;
    }
    // The format and shape are copied out first, as disk is moved from below.
    out.format = disk.format;
    out.shape = disk.shape;
    out.source = std::make_unique<PreservedSectors>(std::move(disk), fd, path);
    return out;
}

} // namespace machine::fat
