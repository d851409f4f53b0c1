// The MBR partition table of a hard-disk image: where its first FAT12/16
// partition lies.
#pragma once

#include <cstdint>
#include <span>

namespace machine::fat {

struct Partition {
    std::uint64_t offset = 0; // bytes from the start of the image
    std::uint64_t bytes = 0;
};

// The first primary partition of a FAT12 or FAT16 type that lies inside an
// image of image_bytes; false when sector 0 is no MBR or has none.
bool first_fat_partition(std::span<const std::uint8_t> sector0, std::uint64_t image_bytes,
                         Partition& out);

} // namespace machine::fat
