/*
 * Gives one open file on a FAT image its own byte position and turns reads, writes and seeks into
 * calls on the shared image at that position. Reads and writes advance the position by the count
 * the image reports, even when the call also returns an error. Once close() has run, operations
 * that need the image answer ERROR_INVALID_HANDLE, while closing again succeeds and does nothing.
 */
#include "machine/fat/fat_open_file.hpp"

#include <limits>

namespace machine {

FatOpenFile::FatOpenFile(std::shared_ptr<fat::FatImage> image, int file, FileKey key, bool append)
    : image_(std::move(image)), file_(file), key_(key), append_(append) {}

// The result is dropped here, so a caller who must see a failed close calls close() first.
FatOpenFile::~FatOpenFile() {
    close();
}

FsResult FatOpenFile::read(void* data, std::size_t n, std::size_t& got) {
    got = 0;
    if (!open_) return ERROR_INVALID_HANDLE;
    const FsResult err =
        image_->read(file_, position_, std::span(static_cast<std::uint8_t*>(data), n), got);
    position_ += got;
    return err;
}

FsResult FatOpenFile::write(const void* data, std::size_t n, std::size_t& written) {
    written = 0;
    if (!open_) return ERROR_INVALID_HANDLE;
    // Appending moves to the current end before each write, so an earlier seek affects reads only.
    if (append_) position_ = image_->size(file_);
    const FsResult err = image_->write(
        file_, position_, std::span(static_cast<const std::uint8_t*>(data), n), written);
    position_ += written;
    return err;
}

FsResult FatOpenFile::seek(std::int64_t offset, Whence whence, std::uint64_t& position) {
    if (!open_) return ERROR_INVALID_HANDLE;
    std::int64_t base = 0;
    if (whence == Whence::current) base = static_cast<std::int64_t>(position_);
    if (whence == Whence::end) base = image_->size(file_);
    // With a base of 100, an offset of -100 gives 0 and -101 is refused. The file size is not
    // checked, so a position past the end is accepted.
    if (offset < 0 ? base < -offset : offset > std::numeric_limits<std::int64_t>::max() - base)
        return ERROR_INVALID_PARAMETER;
    position_ = static_cast<std::uint64_t>(base + offset);
    position = position_;
    return {};
}

FsResult FatOpenFile::size(std::uint64_t& out) {
    if (!open_) return ERROR_INVALID_HANDLE;
    out = image_->size(file_);
    return {};
}

FsResult FatOpenFile::info(FileInfo& out) {
    if (!open_) return ERROR_INVALID_HANDLE;
    const fat::DirEntry e = image_->entry(file_);
    out = FileInfo{};
    out.size = e.size;
    out.allocated = image_->allocated(file_);
    // An entry that a writer left without a creation or access date (they
    // came after the last write) shows the last write in their place; the
    // last access has a date only.
    out.written = e.stamp;
    out.created = e.created.date != 0 ? e.created : e.stamp;
    out.accessed = e.accessed != 0 ? DosStamp{e.accessed, 0} : e.stamp;
    out.readonly = (e.attributes & fat::attr::read_only) != 0;
    return {};
}

FsResult FatOpenFile::set_stamps(const StampChange& change) {
    if (!open_) return ERROR_INVALID_HANDLE;
    if (!change.written && !change.accessed && !change.created) return {};
    return image_->set_stamps(file_, change);
}

// `after` is filled only when the flush and info() both succeed. The file is closed either way,
// and the result is that of close() alone.
FsResult FatOpenFile::close_reporting(std::optional<ClosedFigures>& after) {
    after.reset();
    // The entry takes its last-write stamp when the file is committed.
    if (FileInfo info; open_ && image_->flush(file_).ok() && this->info(info).ok())
        after = ClosedFigures{info.size, info.written};
    return close();
}

FsResult FatOpenFile::close() {
    if (!open_) return {};
    // Cleared before the image is asked, so the destructor does not repeat a failed close.
    open_ = false;
    return image_->close(file_);
}

} // namespace machine
