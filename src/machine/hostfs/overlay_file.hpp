// A file opened on a folder overlay: the base's or the overlay's own file
// underneath, with the overlay's key, its space limits on what is written,
// and new stamps on a base file landing on a copy in the overlay.
#pragma once

#include "machine/drives/open_file.hpp"
#include "machine/drives/volume.hpp"

#include <memory>

namespace machine {

class OverlayVolume;

class OverlayFile final : public OpenFile {
  public:
    OverlayFile(std::shared_ptr<OverlayVolume> volume, DosParts parts,
                std::unique_ptr<OpenFile> inner, FileKey key, bool from_base, bool limited,
                bool append = false)
        : volume_(std::move(volume)), parts_(std::move(parts)), inner_(std::move(inner)), key_(key),
          from_base_(from_base), limited_(limited), append_(append) {}

    FileKey key() const override { return key_; }
    FsResult read(void* data, std::size_t n, std::size_t& got) override {
        return inner_->read(data, n, got);
    }
    FsResult write(const void* data, std::size_t n, std::size_t& written) override;
    FsResult seek(std::int64_t offset, Whence whence, std::uint64_t& position) override {
        return inner_->seek(offset, whence, position);
    }
    FsResult size(std::uint64_t& out) override { return inner_->size(out); }
    FsResult info(FileInfo& out) override { return inner_->info(out); }
    FsResult set_stamps(const StampChange& change) override;
    FsResult close() override;
    FsResult close_reporting(std::optional<ClosedFigures>& after) override;

  private:
    std::shared_ptr<OverlayVolume> volume_;
    DosParts parts_;
    std::unique_ptr<OpenFile> inner_;
    FileKey key_;
    bool from_base_;
    bool limited_;
    bool append_;
};

} // namespace machine
