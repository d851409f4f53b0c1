#include "machine/fat/fat_open_file.hpp"

#include <limits>

namespace machine {

namespace {

FsResult result(int dos) {
    return FsResult::error(dos);
}

} // namespace

FatOpenFile::FatOpenFile(std::shared_ptr<fat::FatImage> image, int file, FileKey key, bool append)
    : image_(std::move(image)), file_(file), key_(key), append_(append) {}

FatOpenFile::~FatOpenFile() {
    close();
}

FsResult FatOpenFile::read(void* data, std::size_t n, std::size_t& got) {
    got = 0;
    if (!open_) return result(ERROR_INVALID_HANDLE);
    const int err =
        image_->read(file_, position_, std::span(static_cast<std::uint8_t*>(data), n), got);
    position_ += got;
    return result(err);
}

FsResult FatOpenFile::write(const void* data, std::size_t n, std::size_t& written) {
    written = 0;
    if (!open_) return result(ERROR_INVALID_HANDLE);
    if (append_) position_ = image_->size(file_);
    const int err = image_->write(file_, position_,
                                  std::span(static_cast<const std::uint8_t*>(data), n), written);
    position_ += written;
    return result(err);
}

FsResult FatOpenFile::seek(std::int64_t offset, Whence whence, std::uint64_t& position) {
    if (!open_) return result(ERROR_INVALID_HANDLE);
    std::int64_t base = 0;
    if (whence == Whence::current) base = static_cast<std::int64_t>(position_);
    if (whence == Whence::end) base = image_->size(file_);
    if (offset < 0 ? base < -offset : offset > std::numeric_limits<std::int64_t>::max() - base)
        return result(ERROR_INVALID_PARAMETER);
    position_ = static_cast<std::uint64_t>(base + offset);
    position = position_;
    return result(NO_ERROR);
}

FsResult FatOpenFile::size(std::uint64_t& out) {
    if (!open_) return result(ERROR_INVALID_HANDLE);
    out = image_->size(file_);
    return result(NO_ERROR);
}

FsResult FatOpenFile::info(FileInfo& out) {
    if (!open_) return result(ERROR_INVALID_HANDLE);
    const fat::DirEntry e = image_->entry(file_);
    out = FileInfo{};
    out.size = e.size;
    out.allocated = image_->allocated(file_);
    // DOS keeps only the last write; it stands in for the other two.
    out.created = out.written = out.accessed = e.stamp;
    out.readonly = (e.attributes & fat::attr::read_only) != 0;
    return result(NO_ERROR);
}

FsResult FatOpenFile::set_stamps(const StampChange& change) {
    if (!open_) return result(ERROR_INVALID_HANDLE);
    if (!change.written) return result(NO_ERROR);
    return result(image_->set_stamp(file_, *change.written));
}

FsResult FatOpenFile::close_reporting(std::optional<ClosedFigures>& after) {
    after.reset();
    // The entry takes its last-write stamp when the file is committed.
    if (FileInfo info; open_ && image_->flush(file_) == NO_ERROR && this->info(info).ok())
        after = ClosedFigures{info.size, info.written};
    return close();
}

FsResult FatOpenFile::close() {
    if (!open_) return result(NO_ERROR);
    open_ = false;
    return result(image_->close(file_));
}

} // namespace machine
