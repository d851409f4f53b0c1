#include "machine/drives/disk_geometry.hpp"

#include "machine/drives/letter_case.hpp"

#include <string>

namespace machine {

namespace {

constexpr std::uint32_t SECTOR = 512;
constexpr std::uint32_t RESERVED_SECTORS = 1;
constexpr std::uint32_t FATS = 2;
constexpr std::uint32_t FAT12_MAX_CLUSTERS = 4084;
constexpr std::uint32_t FAT16_MAX_CLUSTERS = 65524;

// Data clusters for one choice of cluster size and FAT width; the FAT grows
// until it covers the clusters that remain beside it.
std::uint32_t data_clusters(std::uint64_t sectors, std::uint32_t root_sectors,
                            std::uint32_t per_cluster, std::uint32_t fat_bits) {
    std::uint64_t fat_sectors = 1;
    for (;;) {
        const std::uint64_t overhead = RESERVED_SECTORS + FATS * fat_sectors + root_sectors;
        if (sectors <= overhead) return 0;
        const std::uint64_t clusters = (sectors - overhead) / per_cluster;
        const std::uint64_t fat_bytes = ((clusters + 2) * fat_bits + 7) / 8;
        const std::uint64_t needed = (fat_bytes + SECTOR - 1) / SECTOR;
        if (needed <= fat_sectors) return static_cast<std::uint32_t>(clusters);
        fat_sectors = needed;
    }
}

} // namespace

DiskGeometry disk_geometry(std::uint64_t format_bytes) {
    DiskGeometry g;
    const std::uint64_t sectors = format_bytes / SECTOR;
    // Double-density formats (360K, 720K) use two-sector clusters and a
    // seven-sector root; high-density ones single sectors and fourteen.
    const bool small = sectors < 2000;
    g.root_entries = small ? 112 : 224;
    const std::uint32_t root_sectors = g.root_entries * 32 / SECTOR;
    std::uint32_t per_cluster = small ? 2 : 1;
    std::uint32_t bits = 12;
    std::uint32_t limit = FAT12_MAX_CLUSTERS;
    for (;;) {
        g.clusters = data_clusters(sectors, root_sectors, per_cluster, bits);
        if (g.clusters <= limit) break;
        if (per_cluster < 64) {
            per_cluster *= 2;
        } else if (bits == 12) {
            bits = 16;
            limit = FAT16_MAX_CLUSTERS;
            per_cluster = 4;
        } else {
            g.clusters = limit; // beyond FAT16: as large as a volume gets
            break;
        }
    }
    g.sectors_per_cluster = per_cluster;
    return g;
}

std::optional<std::uint64_t> parse_disk_format(std::string_view text) {
    const std::string t = upper(text);
    if (t == "360K") return 368640;
    if (t == "720K") return 737280;
    if (t == "1.2M") return 1228800;
    if (t == "1.44M") return 1474560;
    if (t.empty() || t.size() > 12) return std::nullopt;
    std::uint64_t n = 0;
    for (const char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (n == 0) return std::nullopt;
    return n;
}

} // namespace machine
