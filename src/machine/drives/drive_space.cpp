// Capacity and free space of the medium in a drive, as a 32-bit caller may
// take them.
#include "machine/drives/drives.hpp"

#include <algorithm>

namespace machine {

namespace {

// Every product bytes/sector x sectors/unit x units stays below 2^31, so
// that a 32-bit caller can neither wrap nor see a negative size.
constexpr std::uint64_t MAX_BYTES = (std::uint64_t{1} << 31) - 1;

} // namespace

FsResult Drives::space(char letter, DriveSpace& out) const {
    const Drive* d = find(letter == 0 ? current_ : letter);
    if (d == nullptr) return ERROR_INVALID_DRIVE;
    Volume* vol = nullptr;
    VolumeId v;
    if (const FsResult r = medium(*d, vol, v); !r.ok()) return r;
    VolumeSpace s;
    if (const FsResult r = vol->space(s); !r.ok()) return r;
    const std::uint64_t cluster = std::uint64_t{s.bytes_per_sector} * s.sectors_per_unit;
    const std::uint64_t max_units = MAX_BYTES / cluster;
    out.bytes_per_sector = s.bytes_per_sector;
    out.sectors_per_unit = s.sectors_per_unit;
    out.units = static_cast<std::uint32_t>(std::min(s.units, max_units));
    out.free_units = static_cast<std::uint32_t>(std::min<std::uint64_t>(s.free_units, out.units));
    return {};
}

} // namespace machine
