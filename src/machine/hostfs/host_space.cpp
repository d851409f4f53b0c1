#include "machine/hostfs/host_space.hpp"

#include "machine/drives/disk_geometry.hpp"

#include <algorithm>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace machine {

namespace {

// A host folder counts its files byte by byte and its directories not at
// all: the free space given in the options is reported exactly as given and
// shrinks by exactly what is written.
constexpr std::uint64_t HOST_CLUSTER = 1;

std::uint64_t round_up(std::uint64_t n, std::uint64_t unit) {
    return (n + unit - 1) / unit * unit;
}

} // namespace

// Bytes the tree under dir occupies: each file in whole clusters and, on a
// formatted disk, each subdirectory (not the root, which has its own area)
// its entries in 32-byte slots.
std::uint64_t HostSpace::tree_bytes(const std::string& dir, std::uint64_t cluster, bool is_root) {
    std::uint64_t total = 0;
    std::uint64_t entries = 0;
    const bool read = names_.each_look(dir, [&](const std::string& name, const struct stat& st) {
        ++entries;
        if (S_ISREG(st.st_mode))
            total += round_up(static_cast<std::uint64_t>(st.st_size), cluster);
        else if (S_ISDIR(st.st_mode))
            total += tree_bytes(dir + "/" + name, cluster, false);
    });
    if (!read && entries == 0) return 0;
    if (m_.format_bytes != 0 && !is_root)
        total += round_up(std::max<std::uint64_t>((entries + 2) * 32, 1), cluster);
    return total;
}

void HostSpace::set_baseline(const std::string& root) {
    baseline_used_ = used_bytes(root);
}

std::uint64_t HostSpace::cluster_bytes() const {
    return m_.format_bytes != 0 ? disk_geometry(m_.format_bytes).cluster_bytes() : HOST_CLUSTER;
}

std::uint64_t HostSpace::used_bytes(const std::string& root) {
    if (!valid_) {
        used_ = tree_bytes(root, cluster_bytes(), true);
        valid_ = true;
    }
    return used_;
}

void HostSpace::capacity(const std::string& root, std::uint64_t& total, std::uint64_t& free) {
    if (m_.format_bytes != 0) {
        total = disk_geometry(m_.format_bytes).capacity();
        const std::uint64_t used = used_bytes(root);
        free = used < total ? total - used : 0;
        return;
    }
    struct statvfs fs {};
    std::uint64_t host_total = 0;
    std::uint64_t host_free = 0;
    if (::statvfs(root.c_str(), &fs) == 0) {
        host_total = std::uint64_t{fs.f_blocks} * fs.f_frsize;
        host_free = std::uint64_t{fs.f_bavail} * fs.f_frsize;
    }
    total = m_.size ? *m_.size : host_total;
    if (m_.fixed && (m_.free || m_.size)) {
        const std::uint64_t used = used_bytes(root);
        if (m_.free) {
            // The given free space lies beyond what was in use at the start, so
            // replacing or deleting a file that was there gives its bytes back.
            const std::uint64_t room = baseline_used_ + *m_.free;
            free = room > used ? room - used : 0;
        } else {
            free = used < total ? total - used : 0;
        }
    } else {
        free = host_free;
    }
    free = std::min(free, total);
}

void HostSpace::figures(const std::string& root, VolumeSpace& out) {
    changed(); // a query looks at the medium afresh
    std::uint64_t total = 0;
    std::uint64_t free = 0;
    capacity(root, total, free);
    const DiskGeometry g =
        m_.format_bytes != 0 ? disk_geometry(m_.format_bytes) : DiskGeometry{HOST_CLUSTER, 1, 0, 0};
    const std::uint64_t cluster = g.cluster_bytes();
    out.bytes_per_sector = g.bytes_per_sector;
    out.sectors_per_unit = g.sectors_per_cluster;
    out.units = total / cluster;
    out.free_units = free / cluster;
}

std::uint64_t grow_in_clusters(std::uint64_t old_size, std::uint64_t wanted, std::uint64_t free,
                               std::uint64_t cluster, std::uint64_t& used) {
    const std::uint64_t held = round_up(old_size, cluster);
    std::uint64_t reach = wanted;
    if (round_up(wanted, cluster) - held > free) reach = held + free / cluster * cluster;
    used += round_up(reach, cluster) - held;
    return std::max(reach, old_size);
}

std::uint64_t HostSpace::grow(const std::string& root, std::uint64_t old_size,
                              std::uint64_t wanted) {
    if (wanted <= old_size || !limited()) return wanted;
    std::uint64_t total = 0;
    std::uint64_t free = 0;
    capacity(root, total, free);
    return grow_in_clusters(old_size, wanted, free, cluster_bytes(), used_);
}

FsResult HostSpace::entry_room(const std::string& root, const std::string& dir, bool is_root) {
    if (m_.format_bytes == 0) return {};
    std::uint64_t entries = 0;
    names_.count(dir, entries);
    const DiskGeometry g = disk_geometry(m_.format_bytes);
    if (is_root) return entries < g.root_entries ? NO_ERROR : ERROR_ACCESS_DENIED;
    // "." and ".." take the first two slots of a subdirectory.
    const std::uint64_t cluster = g.cluster_bytes();
    const std::uint64_t now = round_up((entries + 2) * 32, cluster);
    const std::uint64_t after = round_up((entries + 3) * 32, cluster);
    if (after == now) return {};
    return grow(root, now, after) >= after ? NO_ERROR : ERROR_ACCESS_DENIED;
}

bool HostSpace::room_for_dir(const std::string& root) {
    return m_.format_bytes == 0 || grow(root, 0, 1) != 0;
}

} // namespace machine
