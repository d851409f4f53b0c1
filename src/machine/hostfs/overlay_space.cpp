// Space on a folder overlay: what the drive shows (the base's files less
// those removed, the overlay's in their place) counted as a host folder
// volume counts its own, against the base's format or given size.
#include "machine/drives/disk_geometry.hpp"
#include "machine/hostfs/host_space.hpp"
#include "machine/hostfs/overlay_volume.hpp"

#include <algorithm>
#include <sys/statvfs.h>

namespace machine {

namespace {

// Rounds up to a multiple of unit, which must not be 0: 1000 in units of 512 gives 1536, and 0
// stays 0.
std::uint64_t round_up(std::uint64_t n, std::uint64_t unit) {
    return (n + unit - 1) / unit * unit;
}

} // namespace

bool OverlayVolume::limited() const {
    return medium_.format_bytes != 0 || (medium_.fixed && (medium_.size || medium_.free));
}

// dir is one path shared by the whole recursion: each level pushes a name and pops it again, so
// the caller gets it back unchanged. A directory that cannot be listed counts as 0.
std::uint64_t OverlayVolume::tree_bytes(DosParts& dir, std::uint64_t cluster) {
    std::vector<DirEntry> entries;
    if (!merged_list(dir, entries).ok()) return 0;
    std::uint64_t total = 0;
    for (const DirEntry& e : entries) {
        if (!e.is_dir) {
            total += round_up(e.size, cluster);
            continue;
        }
        dir.push_back(DosName{e.name, e.name});
        total += tree_bytes(dir, cluster);
        dir.pop_back();
    }
    // A subdirectory (not the root, which has its own area) takes its
    // entries in 32-byte slots, "." and ".." among them.
    if (medium_.format_bytes != 0 && !dir.empty())
        total += round_up((entries.size() + 2) * 32, cluster);
    return total;
}

// The tree is walked only when the kept count is not valid; between walks grow() adds to it.
std::uint64_t OverlayVolume::used() {
    if (!used_valid_) {
        DosParts root;
        used_ = tree_bytes(root, cluster_bytes());
        used_valid_ = true;
    }
    return used_;
}

void OverlayVolume::capacity(std::uint64_t& total, std::uint64_t& free) {
    if (medium_.format_bytes != 0) {
        total = disk_geometry(medium_.format_bytes).capacity();
        const std::uint64_t u = used();
        free = u < total ? total - u : 0;
        return;
    }
    struct statvfs fs {};
    // Host figures come from the overlay's own folder once it has one, else from the base's.
    const std::string& where = upper_dir_.empty() ? medium_.dir : upper_dir_;
    std::uint64_t host_total = 0, host_free = 0;
    if (::statvfs(where.c_str(), &fs) == 0) {
        host_total = std::uint64_t{fs.f_blocks} * fs.f_frsize;
        host_free = std::uint64_t{fs.f_bavail} * fs.f_frsize;
    }
    total = medium_.size ? *medium_.size : host_total;
    free = host_free;
    if (medium_.fixed && medium_.free) {
        // Given free space lies on top of the use at the start: with 500 in use and 100 given,
        // room is 600, so removing 200 leaves 300 free.
        const std::uint64_t room = baseline_used_ + *medium_.free, u = used();
        free = room > u ? room - u : 0;
    } else if (medium_.fixed && medium_.size) {
        const std::uint64_t u = used();
        free = u < total ? total - u : 0;
    }
    // Given free space may exceed the total, so it is cut to it.
    free = std::min(free, total);
}

FsResult OverlayVolume::space(VolumeSpace& out) {
    if (const FsResult r = base_->space(out); !r.ok()) return r; // the base is there
    changed();
    std::uint64_t total = 0, free = 0;
    capacity(total, free);
    const std::uint64_t cluster = cluster_bytes();
    // A plain folder keeps the sector figures the base has just filled in; only the unit counts
    // are replaced.
    if (medium_.format_bytes != 0) {
        const DiskGeometry g = disk_geometry(medium_.format_bytes);
        out.bytes_per_sector = g.bytes_per_sector;
        out.sectors_per_unit = g.sectors_per_cluster;
    }
    out.units = total / cluster;
    out.free_units = free / cluster;
    return {};
}

std::uint64_t OverlayVolume::grow(std::uint64_t old_size, std::uint64_t wanted) {
    if (wanted <= old_size || !limited()) return wanted;
    std::uint64_t total = 0, free = 0;
    // Whenever limited() holds, capacity() goes through used(), so used_ is a valid count before
    // the growth is added to it.
    capacity(total, free);
    return grow_in_clusters(old_size, wanted, free, cluster_bytes(), used_);
}

// parts must name at least the new entry itself, as the last part is dropped to get its directory.
FsResult OverlayVolume::entry_room(const DosParts& parts) {
    if (medium_.format_bytes == 0) return {};
    const DosParts dir(parts.begin(), parts.end() - 1);
    std::vector<DirEntry> entries;
    if (const FsResult r = merged_list(dir, entries); !r.ok()) return r;
    const DiskGeometry g = disk_geometry(medium_.format_bytes);
    if (dir.empty()) return entries.size() < g.root_entries ? NO_ERROR : ERROR_ACCESS_DENIED;
    const std::uint64_t cluster = g.cluster_bytes();
    const std::uint64_t now = round_up((entries.size() + 2) * 32, cluster);
    const std::uint64_t after = round_up((entries.size() + 3) * 32, cluster);
    // Only an entry that opens a new cluster needs space: with 512-byte clusters, 14 entries and
    // the two dots fill 512 bytes, and a 15th takes the directory to 1024.
    if (after == now) return {};
    return grow(now, after) >= after ? NO_ERROR : ERROR_ACCESS_DENIED;
}

} // namespace machine
