// Capacity and free space. A disk with a format counts what its files and
// subdirectories occupy in whole clusters against the format's data area;
// a host folder reports the host's figures or those of its options.
#include "machine/disk_geometry.hpp"
#include "machine/drives.hpp"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace machine {

namespace {

// A host folder counts its files byte by byte and its directories not at
// all: the free space given in the options is reported exactly as given and
// shrinks by exactly what is written.
constexpr std::uint64_t HOST_CLUSTER = 1;
// Every product bytes/sector x sectors/unit x units stays below 2^31, so
// that a 32-bit caller can neither wrap nor see a negative size.
constexpr std::uint64_t MAX_BYTES = (std::uint64_t{1} << 31) - 1;

std::uint64_t round_up(std::uint64_t n, std::uint64_t unit) {
    return (n + unit - 1) / unit * unit;
}

std::uint64_t count_entries(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return 0;
    std::uint64_t n = 0;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") ++n;
    }
    ::closedir(d);
    return n;
}

// Bytes the tree under dir occupies: each file in whole clusters and, on a
// formatted disk, each subdirectory (not the root, which has its own area)
// its entries in 32-byte slots.
std::uint64_t tree_bytes(const std::string& dir, std::uint64_t cluster, bool is_root, bool fat) {
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return 0;
    std::uint64_t total = 0;
    std::uint64_t entries = 0;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        ++entries;
        const std::string path = dir + "/" + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) continue;
        if (S_ISREG(st.st_mode))
            total += round_up(static_cast<std::uint64_t>(st.st_size), cluster);
        else if (S_ISDIR(st.st_mode))
            total += tree_bytes(path, cluster, false, fat);
    }
    ::closedir(d);
    if (fat && !is_root) total += round_up(std::max<std::uint64_t>((entries + 2) * 32, 1), cluster);
    return total;
}

} // namespace

std::uint64_t Drives::format_bytes(VolumeId v) const {
    const Drive* d = find(v.letter);
    if (d == nullptr || !d->cfg.removable || v.disk < 0 ||
        v.disk >= static_cast<int>(d->cfg.disks.size()))
        return 0;
    return d->cfg.disks[static_cast<std::size_t>(v.disk)].format_bytes;
}

std::uint64_t Drives::cluster_bytes(VolumeId v) const {
    const std::uint64_t format = format_bytes(v);
    return format != 0 ? disk_geometry(format).cluster_bytes() : HOST_CLUSTER;
}

bool Drives::limited(VolumeId v) const {
    if (format_bytes(v) != 0) return true;
    const Drive* d = find(v.letter);
    return d != nullptr && !d->cfg.removable && (d->cfg.size || d->cfg.free);
}

std::uint64_t Drives::used_bytes(VolumeId v, const std::string& host_dir) const {
    Usage& u = usage_[v];
    if (!u.valid) {
        u.used = tree_bytes(host_dir, cluster_bytes(v), true, format_bytes(v) != 0);
        u.valid = true;
    }
    return u.used;
}

void Drives::changed(VolumeId v) const {
    usage_[v].valid = false;
}

void Drives::capacity(const Drive& d, VolumeId v, const std::string& host_dir, std::uint64_t& total,
                      std::uint64_t& free, bool& limit) const {
    limit = limited(v);
    const std::uint64_t format = format_bytes(v);
    if (format != 0) {
        total = disk_geometry(format).capacity();
        const std::uint64_t used = used_bytes(v, host_dir);
        free = used < total ? total - used : 0;
        return;
    }
    struct statvfs fs {};
    std::uint64_t host_total = 0;
    std::uint64_t host_free = 0;
    if (::statvfs(host_dir.c_str(), &fs) == 0) {
        host_total = std::uint64_t{fs.f_blocks} * fs.f_frsize;
        host_free = std::uint64_t{fs.f_bavail} * fs.f_frsize;
    }
    total = d.cfg.size ? *d.cfg.size : host_total;
    if (!d.cfg.removable && (d.cfg.free || d.cfg.size)) {
        const std::uint64_t used = used_bytes(v, host_dir);
        if (d.cfg.free) {
            // The given free space lies beyond what was in use at the start, so
            // replacing or deleting a file that was there gives its bytes back.
            const std::uint64_t room = d.baseline_used + *d.cfg.free;
            free = room > used ? room - used : 0;
        } else {
            free = used < total ? total - used : 0;
        }
    } else {
        free = host_free;
    }
    free = std::min(free, total);
}

int Drives::space(char letter, DriveSpace& out) const {
    const Drive* d = find(letter == 0 ? current_ : letter);
    if (d == nullptr) return dos_error::invalid_drive;
    std::string host;
    VolumeId v;
    bool ro = false;
    if (const int err = medium(*d, host, v, ro); err != 0) return err;
    std::uint64_t total = 0;
    std::uint64_t free = 0;
    bool limit = false;
    changed(v); // a query looks at the medium afresh
    capacity(*d, v, host, total, free, limit);
    const std::uint64_t format = format_bytes(v);
    const DiskGeometry g =
        format != 0 ? disk_geometry(format) : DiskGeometry{HOST_CLUSTER, 1, 0, 0};
    const std::uint64_t cluster = g.cluster_bytes();
    const std::uint64_t max_units = MAX_BYTES / cluster;
    out.bytes_per_sector = g.bytes_per_sector;
    out.sectors_per_unit = g.sectors_per_cluster;
    out.units = static_cast<std::uint32_t>(std::min(total / cluster, max_units));
    out.free_units = static_cast<std::uint32_t>(std::min<std::uint64_t>(free / cluster, out.units));
    return 0;
}

std::uint64_t Drives::grow(VolumeId v, std::uint64_t old_size, std::uint64_t wanted) {
    if (wanted <= old_size) return wanted;
    if (!present(v)) return old_size;
    if (!limited(v)) return wanted;
    // Called for every block written: the volume is in its drive, so its
    // folder only has to be there still (resolving it afresh costs a system
    // call per path component).
    const Drive* d = find(v.letter);
    if (d == nullptr) return old_size;
    const std::string& host = d->cfg.removable
                                  ? d->cfg.disks[static_cast<std::size_t>(v.disk)].host_dir
                                  : d->cfg.host_dir;
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0) return old_size;
    std::uint64_t total = 0;
    std::uint64_t free = 0;
    bool limit = false;
    capacity(*d, v, host, total, free, limit);
    const std::uint64_t cluster = cluster_bytes(v);
    const std::uint64_t held = round_up(old_size, cluster);
    std::uint64_t reach = wanted;
    if (round_up(wanted, cluster) - held > free) reach = held + free / cluster * cluster;
    usage_[v].used += round_up(reach, cluster) - held;
    return std::max(reach, old_size);
}

int Drives::entry_room(const Resolved& r) {
    const std::uint64_t format = format_bytes(r.volume);
    if (format == 0 || r.exists) return 0;
    const std::string dir = r.host.substr(0, r.host.rfind('/'));
    const std::uint64_t entries = count_entries(dir);
    const DiskGeometry g = disk_geometry(format);
    if (r.parts.size() <= 1) return entries < g.root_entries ? 0 : dos_error::access_denied;
    // "." and ".." take the first two slots of a subdirectory.
    const std::uint64_t cluster = g.cluster_bytes();
    const std::uint64_t now = round_up((entries + 2) * 32, cluster);
    const std::uint64_t after = round_up((entries + 3) * 32, cluster);
    if (after == now) return 0;
    return grow(r.volume, now, after) >= after ? 0 : dos_error::access_denied;
}

} // namespace machine
