/*
 * Decides whether a list of file sizes fits a floppy format, counting root directory entries first
 * and then space in whole clusters.
 */
#include "disk_format.hpp"

namespace tl5pack {

std::uint64_t occupied_bytes(const DiskFormat& format, std::span<const std::uint64_t> sizes) {
    const std::uint64_t cluster = format.geometry().cluster_bytes();
    std::uint64_t total = 0;
    // Integer division rounds up: with 1024-byte clusters, 1025 bytes take 2048 and an empty file
    // takes none, though it still uses a directory entry.
    for (std::uint64_t size : sizes) total += (size + cluster - 1) / cluster * cluster;
    return total;
}

std::string check_fit(const DiskFormat& format, std::span<const std::uint64_t> sizes) {
    const machine::DiskGeometry g = format.geometry();
    if (sizes.size() > g.root_entries)
        return std::to_string(sizes.size()) + " files, but a " + format.name +
               " root directory holds " + std::to_string(g.root_entries);
    const std::uint64_t used = occupied_bytes(format, sizes);
    if (used > g.capacity())
        return "the files take " + std::to_string(used) + " bytes, but a " + format.name +
               " disk holds " + std::to_string(g.capacity());
    return {};
}

} // namespace tl5pack
