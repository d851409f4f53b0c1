/*
 * Holds writes to an open overlay file within the volume's space by cutting them to what grow()
 * allows, and sends stamps set on a base file to its overlay copy; closing goes to the file
 * underneath.
 */
#include "machine/hostfs/overlay_file.hpp"

#include "machine/hostfs/overlay_volume.hpp"

namespace machine {

FsResult OverlayFile::write(const void* data, std::size_t n, std::size_t& written) {
    written = 0;
    if (!limited_ || n == 0) return inner_->write(data, n, written);
    std::uint64_t size = 0, at = 0;
    if (const FsResult r = inner_->size(size); !r.ok()) return r;
    if (const FsResult r = inner_->seek(0, Whence::current, at); !r.ok()) return r;
    if (append_) at = size;
    // Bytes past the end, a gap left by a seek included, must be granted first. With 512-byte
    // clusters, size 1000, nothing free and 300 bytes written at 900, reach is 1024: 124 bytes go
    // in and the result is still ERROR_DISK_FULL.
    const std::uint64_t reach = volume_->grow(size, at + n);
    const std::size_t fits =
        reach > at ? static_cast<std::size_t>(std::min<std::uint64_t>(n, reach - at)) : 0;
    if (fits == 0) return ERROR_DISK_FULL;
    const FsResult r = inner_->write(data, fits, written);
    return r.ok() && fits < n ? ERROR_DISK_FULL : r;
}

// A base file keeps its stamps: they go to its copy in the overlay, which
// from now on is the file.
FsResult OverlayFile::set_stamps(const StampChange& change) {
    if (!from_base_) return inner_->set_stamps(change);
    if (const FsResult r = volume_->copy_up(parts_); !r.ok()) return r;
    Volume& upper = volume_->upper();
    EntryInfo at;
    if (const FsResult r = upper.lookup(parts_, at); !r.ok()) return r;
    OpenMode mode;
    mode.write = true;
    std::unique_ptr<OpenFile> copy;
    if (const FsResult r = upper.open(parts_, at, mode, copy); !r.ok()) return r;
    const FsResult r = copy->set_stamps(change);
    // The copy is closed even when stamping failed; the stamping error then wins.
    const FsResult closed = copy->close();
    return r.ok() ? closed : r;
}

FsResult OverlayFile::close() {
    std::optional<ClosedFigures> after;
    return close_reporting(after);
}

FsResult OverlayFile::close_reporting(std::optional<ClosedFigures>& after) {
    return inner_->close_reporting(after);
}

} // namespace machine
