// A file opened on a FAT image volume: a position over the image's own
// open-file number. It holds the image, so it stays usable after the volume
// object that opened it is gone.
#pragma once

#include "machine/drives/open_file.hpp"
#include "machine/fat/fat_image.hpp"

#include <memory>

namespace machine {

class FatOpenFile final : public OpenFile {
  public:
    FatOpenFile(std::shared_ptr<fat::FatImage> image, int file, FileKey key, bool append);
    ~FatOpenFile() override;

    FileKey key() const override { return key_; }
    FsResult read(void* data, std::size_t n, std::size_t& got) override;
    FsResult write(const void* data, std::size_t n, std::size_t& written) override;
    FsResult seek(std::int64_t offset, Whence whence, std::uint64_t& position) override;
    FsResult size(std::uint64_t& out) override;
    FsResult info(FileInfo& out) override;
    FsResult set_stamps(const StampChange& change) override;
    FsResult close() override;
    FsResult close_reporting(std::optional<ClosedFigures>& after) override;

  private:
    std::shared_ptr<fat::FatImage> image_;
    int file_;
    FileKey key_;
    bool append_;
    bool open_ = true;
    std::uint64_t position_ = 0;
};

} // namespace machine
