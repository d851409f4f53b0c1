// Where a FAT image's bytes come from: a raw image file, a preserved
// floppy format decoded into memory, or an overlay that keeps changed
// sectors apart from its base. Offsets count from the start of the disk.
#pragma once

#include "machine/drives/medium_place.hpp"

#include <cstdint>
#include <span>

namespace machine::fat {

class SectorSource {
  public:
    virtual ~SectorSource() = default;

    virtual std::uint64_t bytes() const = 0; // of the whole disk
    virtual bool read_only() const = 0;
    // Whole transfers; false on a host error or a range outside the disk.
    virtual bool read(std::uint64_t at, std::span<std::uint8_t> out) const = 0;
    virtual bool write(std::uint64_t at, std::span<const std::uint8_t> data) = 0;
    // Makes every write so far lasting: the one point where a source syncs.
    virtual bool sync() = 0;
    // Whether the host files that hold the disk are still those found at
    // their paths (one removed or replaced takes what it held with it).
    virtual MediumPlace place() const = 0;
};

} // namespace machine::fat
