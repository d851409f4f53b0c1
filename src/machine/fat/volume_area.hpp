// The part of a disk that a FAT volume occupies (all of it, or an MBR's
// partition): reads and writes relative to the volume, confined to it.
#pragma once

#include "machine/fat/sector_source.hpp"

#include <cstdint>
#include <memory>
#include <span>

namespace machine::fat {

class VolumeArea {
  public:
    void set_source(std::unique_ptr<SectorSource> source) {
        source_ = std::move(source);
        base_ = 0;
        bytes_ = source_ ? source_->bytes() : 0;
    }
    bool read_only() const { return !source_ || source_->read_only(); }
    std::uint64_t image_bytes() const { return source_ ? source_->bytes() : 0; }
    // Confines later reads and writes to [offset, offset + bytes) of the disk.
    void set_volume(std::uint64_t offset, std::uint64_t bytes) {
        base_ = offset;
        bytes_ = bytes;
    }

    bool read(std::uint64_t at, std::span<std::uint8_t> out) const {
        return source_ && inside(at, out.size()) && source_->read(base_ + at, out);
    }
    bool write(std::uint64_t at, std::span<const std::uint8_t> data) {
        return source_ && inside(at, data.size()) && source_->write(base_ + at, data);
    }
    bool sync() { return source_ && source_->sync(); }
    MediumPlace place() const { return source_ ? source_->place() : MediumPlace::kept; }

  private:
    bool inside(std::uint64_t at, std::size_t n) const { return at <= bytes_ && n <= bytes_ - at; }

    std::unique_ptr<SectorSource> source_;
    std::uint64_t base_ = 0;
    std::uint64_t bytes_ = 0;
};

} // namespace machine::fat
