// A floppy kept in a preservation format (ImageDisk, Teledisk), decoded
// into the plain sectors a raw image would hold, and the read-only source
// over them. The file stays locked shared while the source is open.
#pragma once

#include "machine/fat/sector_source.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace machine::fat {

struct DiskShape {
    std::uint32_t cylinders = 0;
    std::uint32_t heads = 0;
    std::uint32_t sectors = 0; // per track
    std::uint32_t sector_bytes = 0;
};

// One track as a preserved file records it: where it lies and its sectors
// by their numbers; a sector without data reads as zeros.
struct PreservedTrack {
    std::uint32_t cylinder = 0;
    std::uint32_t head = 0;
    std::uint32_t sector_bytes = 0;
    struct Sector {
        std::uint32_t number = 0;
        std::optional<std::vector<std::uint8_t>> data;
    };
    std::vector<Sector> sectors;
};

struct PreservedDisk {
    std::string format; // e.g. "ImageDisk (IMD)"
    DiskShape shape;
    std::vector<std::uint8_t> bytes; // every sector, by cylinder, head and number
};

// No floppy is larger: a file that says otherwise is damaged.
constexpr std::uint64_t MAX_PRESERVED_BYTES = 4u << 20;

// Lays the tracks out as a raw image would hold them; empty, or why they do
// not make a PC disk (sizes or numbering that differ from track to track).
std::string assemble_tracks(const std::vector<PreservedTrack>& tracks, PreservedDisk& out);

class PreservedSectors final : public SectorSource {
  public:
    // Takes the locked descriptor of the file the disk was read from, at
    // path (none: -1).
    PreservedSectors(PreservedDisk disk, int fd, std::string path = {});
    ~PreservedSectors() override;
    PreservedSectors(const PreservedSectors&) = delete;
    PreservedSectors& operator=(const PreservedSectors&) = delete;

    const PreservedDisk& disk() const { return disk_; }
    std::uint64_t bytes() const override { return disk_.bytes.size(); }
    bool read_only() const override { return true; }
    bool read(std::uint64_t at, std::span<std::uint8_t> out) const override;
    bool write(std::uint64_t, std::span<const std::uint8_t>) override { return false; }
    bool sync() override { return true; }
    MediumPlace place() const override;

  private:
    PreservedDisk disk_;
    int fd_;
    std::string path_;
    std::uint64_t device_ = 0, node_ = 0;
};

} // namespace machine::fat
