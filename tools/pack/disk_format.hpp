// Floppy formats of the two disk sets, and whether a disk's files fit one:
// the machine's own FAT geometry, each file rounded up to whole clusters
// and taking one root directory entry.
#pragma once

#include "machine/drives/disk_geometry.hpp"

#include <cstdint>
#include <span>
#include <string>

namespace tl5pack {

struct DiskFormat {
    const char* name;
    std::uint64_t format_bytes; // raw size of the format
    machine::DiskGeometry geometry() const { return machine::disk_geometry(format_bytes); }
};

inline constexpr DiskFormat FORMAT_360K{"360K", 368640};
inline constexpr DiskFormat FORMAT_1200K{"1.2M", 1228800};

// Bytes the files occupy: each size rounded up to whole clusters.
std::uint64_t occupied_bytes(const DiskFormat& format, std::span<const std::uint64_t> sizes);

// Empty when the files fit, else why not.
std::string check_fit(const DiskFormat& format, std::span<const std::uint64_t> sizes);

} // namespace tl5pack
