// The host file that holds a raw disk image, locked against other processes
// for as long as it is open: exclusively for writing, shared for reading.
#pragma once

#include "machine/fat/sector_source.hpp"

#include <cstdint>
#include <span>
#include <string>

namespace machine::fat {

class ImageFile final : public SectorSource {
  public:
    ImageFile() = default;
    ~ImageFile() override;
    ImageFile(const ImageFile&) = delete;
    ImageFile& operator=(const ImageFile&) = delete;

    // Opens and locks the image; empty, or why not (missing, in use, ...).
    std::string open(const std::string& path, bool readonly);

    std::uint64_t bytes() const override { return bytes_; }
    bool read_only() const override { return readonly_; }
    bool read(std::uint64_t at, std::span<std::uint8_t> out) const override;
    bool write(std::uint64_t at, std::span<const std::uint8_t> data) override;
    // Makes what was written since the last sync durable (nothing to do
    // when nothing was).
    bool sync() override;
    MediumPlace place() const override { return place_of(path_, device_, node_); }

  private:
    int fd_ = -1;
    bool readonly_ = false;
    bool written_ = false; // since the last sync
    std::string path_;
    std::uint64_t device_ = 0, node_ = 0;
    std::uint64_t bytes_ = 0;
};

// Whole transfers at an offset of a host descriptor, EINTR retried; false
// on a host error or a short end.
bool pread_all(int fd, std::uint64_t at, std::span<std::uint8_t> out);
bool pwrite_all(int fd, std::uint64_t at, std::span<const std::uint8_t> data);

// Opens path with flags and takes the lock (LOCK_SH or LOCK_EX) without
// waiting; the descriptor, or -1 with `error` (one line).
int open_locked(const std::string& path, int flags, int lock, std::string& error);

} // namespace machine::fat
