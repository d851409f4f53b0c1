// Where the parts of a FAT12/16 volume lie: read from the boot sector's BPB,
// or, for the classic floppy formats that have none, from the image's size
// and the media byte in the first FAT byte.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace machine::fat {

struct FatLayout {
    std::uint32_t bytes_per_sector = 512;
    std::uint32_t sectors_per_cluster = 1;
    std::uint32_t reserved_sectors = 1;
    std::uint32_t fat_count = 2;
    std::uint32_t fat_sectors = 0; // of one copy
    std::uint32_t root_entries = 0;
    std::uint32_t total_sectors = 0;
    std::uint8_t media = 0;
    std::uint32_t sectors_per_track = 0; // geometry, for the BPB only
    std::uint32_t heads = 0;
    std::uint32_t hidden_sectors = 0;
    bool from_bpb = true;

    // Derived from the fields above by finish_layout().
    std::uint32_t root_sectors = 0;
    std::uint32_t data_sector = 0; // first sector of cluster 2
    std::uint32_t clusters = 0;    // data clusters, numbered from 2
    int fat_bits = 12;

    std::uint64_t cluster_bytes() const {
        return std::uint64_t{bytes_per_sector} * sectors_per_cluster;
    }
    std::uint64_t volume_bytes() const { return std::uint64_t{total_sectors} * bytes_per_sector; }
    std::uint64_t fat_offset(std::uint32_t copy) const {
        return (reserved_sectors + std::uint64_t{copy} * fat_sectors) * bytes_per_sector;
    }
    std::uint64_t root_offset() const { return fat_offset(fat_count); }
    std::uint64_t cluster_offset(std::uint32_t cluster) const {
        return (data_sector + std::uint64_t{cluster - 2} * sectors_per_cluster) * bytes_per_sector;
    }
};

// The FAT width that the cluster count calls for: 12 below 4085 clusters,
// 16 below 65525, and 32 (which this library does not handle) above.
int fat_bits_for(std::uint32_t clusters);

// Derives the regions and the cluster count and checks that they fit the
// volume and the FAT; empty, or why the layout is unusable.
std::string finish_layout(FatLayout& layout);

// The layout of the volume whose boot sector is `boot` (at least 512
// bytes), `volume_bytes` long, whose byte 512 is `first_fat_byte`. Empty, or
// why the volume is unusable.
std::string read_layout(std::span<const std::uint8_t> boot, std::uint64_t volume_bytes,
                        std::uint8_t first_fat_byte, FatLayout& out);

// The BPB alone; empty, or what is out of range.
std::string read_bpb(std::span<const std::uint8_t> boot, std::uint64_t volume_bytes,
                     FatLayout& out);

// The classic floppy formats by raw size (160K ... 2.88M) and media byte;
// false for others.
bool classic_layout(std::uint64_t image_bytes, std::uint8_t media, FatLayout& out);
// The classic format of this raw size, whatever its media byte.
bool classic_format(std::uint64_t image_bytes, FatLayout& out);

// Writes the boot sector that describes `layout` (a jump, an OEM name, the
// BPB and the 55AA signature) into `sector` (bytes_per_sector long).
void write_boot_sector(const FatLayout& layout, std::uint32_t serial,
                       std::span<std::uint8_t> sector);

} // namespace machine::fat
