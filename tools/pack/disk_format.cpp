#include "disk_format.hpp"

namespace tl5pack {

std::uint64_t occupied_bytes(const DiskFormat& format, std::span<const std::uint64_t> sizes) {
    std::uint64_t total = 0;
    for (std::uint64_t size : sizes)
        total += (size + format.cluster_bytes - 1) / format.cluster_bytes * format.cluster_bytes;
    return total;
}

std::string check_fit(const DiskFormat& format, std::span<const std::uint64_t> sizes) {
    if (sizes.size() > format.root_entries)
        return std::to_string(sizes.size()) + " files, but a " + format.name +
               " root directory holds " + std::to_string(format.root_entries);
    const std::uint64_t used = occupied_bytes(format, sizes);
    if (used > format.data_bytes())
        return "the files take " + std::to_string(used) + " bytes, but a " + format.name +
               " disk holds " + std::to_string(format.data_bytes());
    return {};
}

} // namespace tl5pack
