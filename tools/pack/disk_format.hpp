// FAT12 floppy formats: how much of a disk its files take, in clusters.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tl5pack {

struct DiskFormat {
    const char* name;
    std::uint32_t cluster_bytes;
    std::uint32_t data_clusters; // after boot sector, FATs and root directory
    std::uint32_t root_entries;
    std::uint64_t data_bytes() const {
        return static_cast<std::uint64_t>(cluster_bytes) * data_clusters;
    }
};

// 360K: 720 sectors, 2 FATs of 2 sectors, 112 root entries, 2-sector clusters.
inline constexpr DiskFormat FORMAT_360K{"360K", 1024, 354, 112};
// 1.2M: 2400 sectors, 2 FATs of 7 sectors, 224 root entries, 1-sector clusters.
inline constexpr DiskFormat FORMAT_1200K{"1.2M", 512, 2371, 224};

// Bytes the files occupy: each size rounded up to whole clusters.
std::uint64_t occupied_bytes(const DiskFormat& format, std::span<const std::uint64_t> sizes);

// Empty when the files fit, else why not.
std::string check_fit(const DiskFormat& format, std::span<const std::uint64_t> sizes);

} // namespace tl5pack
