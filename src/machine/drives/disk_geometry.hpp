// FAT geometry of the disk formats: how much of a formatted disk holds
// data, in clusters, as FORMAT would lay it out.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace machine {

struct DiskGeometry {
    std::uint32_t bytes_per_sector = 512;
    std::uint32_t sectors_per_cluster = 1;
    std::uint32_t clusters = 0; // data clusters
    std::uint32_t root_entries = 0;

    std::uint64_t cluster_bytes() const {
        return std::uint64_t{bytes_per_sector} * sectors_per_cluster;
    }
    std::uint64_t capacity() const { return cluster_bytes() * clusters; }
};

// The layout of a disk of this raw size (368640 for 360K): one reserved
// sector, two FATs, a fixed root directory, then the data clusters.
DiskGeometry disk_geometry(std::uint64_t format_bytes);

// "360K", "720K", "1.2M", "1.44M" (any case) or a byte count; nullopt for
// anything else.
std::optional<std::uint64_t> parse_disk_format(std::string_view text);

} // namespace machine
