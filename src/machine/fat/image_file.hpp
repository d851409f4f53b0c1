// The host file that holds a disk image, locked against other processes
// for as long as it is open: exclusively for writing, shared for reading.
// Offsets are relative to the volume, which may start inside the image.
#pragma once

#include "machine/drives/medium_place.hpp"

#include <cstdint>
#include <span>
#include <string>

namespace machine::fat {

class ImageFile {
  public:
    ImageFile() = default;
    ~ImageFile();
    ImageFile(const ImageFile&) = delete;
    ImageFile& operator=(const ImageFile&) = delete;

    // Opens and locks the image; empty, or why not (missing, in use, ...).
    std::string open(const std::string& path, bool readonly);
    bool read_only() const { return readonly_; }
    std::uint64_t image_bytes() const { return image_bytes_; }
    // The host file opened: whether it is still the one at its path.
    MediumPlace place() const { return place_of(path_, device_, node_); }

    // Confines later reads and writes to [offset, offset + bytes) of the image.
    void set_volume(std::uint64_t offset, std::uint64_t bytes);

    // Whole transfers inside the volume; false on a host error or a range
    // outside it.
    bool read(std::uint64_t at, std::span<std::uint8_t> out) const;
    bool write(std::uint64_t at, std::span<const std::uint8_t> data);
    // Makes what was written since the last sync durable (nothing to do
    // when nothing was).
    bool sync();

  private:
    bool inside(std::uint64_t at, std::size_t n) const;

    int fd_ = -1;
    bool readonly_ = false;
    bool written_ = false; // since the last sync
    std::string path_;
    std::uint64_t device_ = 0, node_ = 0;
    std::uint64_t image_bytes_ = 0;
    std::uint64_t base_ = 0;
    std::uint64_t bytes_ = 0;
};

} // namespace machine::fat
