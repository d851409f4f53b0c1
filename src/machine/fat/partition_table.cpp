#include "machine/fat/partition_table.hpp"

#include "machine/fat/byte_order.hpp"

#include <algorithm>

namespace machine::fat {

namespace {

constexpr std::size_t TABLE_AT = 446;
constexpr std::size_t TABLE_ENTRY_BYTES = 16;
constexpr std::uint64_t SECTOR = 512;

// FAT12, FAT16 below 32M, FAT16, FAT16 addressed by LBA; and the same
// types hidden by a boot manager.
bool fat_type(std::uint8_t t) {
    const std::uint8_t base = t & 0xEF;
    return base == 0x01 || base == 0x04 || base == 0x06 || base == 0x0E;
}

} // namespace

bool first_fat_partition(std::span<const std::uint8_t> s, std::uint64_t image_bytes,
                         Partition& out) {
    if (s.size() < SECTOR || s[510] != 0x55 || s[511] != 0xAA) return false;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::uint8_t* e = s.data() + TABLE_AT + i * TABLE_ENTRY_BYTES;
        if (e[0] != 0x00 && e[0] != 0x80) return false; // boot flag: not a partition table
        if (!fat_type(e[4])) continue;
        const std::uint64_t start = get32(e + 8) * SECTOR;
        const std::uint64_t length = get32(e + 12) * SECTOR;
        if (start == 0 || length == 0 || start >= image_bytes) continue;
        out.offset = start;
        out.bytes = std::min(length, image_bytes - start);
        return true;
    }
    return false;
}

} // namespace machine::fat
