// Mounting: the volume's place in the image, its layout, its FAT, and the
// claims of every file and directory on the clusters, which show loops,
// chains leaving the volume and cross-linked files before any access.
#include "machine/fat/fat_image.hpp"

#include "machine/fat/disk_source.hpp"
#include "machine/fat/partition_table.hpp"

#include <algorithm>
#include <ctime>

namespace machine::fat {

// Write access is asked for here and settled here: a preserved format turns a writable mount down
// before any sector is parsed, so the overload below never has to tell formats apart.
std::unique_ptr<FatImage> FatImage::mount(const std::string& path, bool readonly,
                                          std::string& error) {
    DiskSource disk = open_disk_source(path, !readonly);
    if (disk.source && disk.preserved && !readonly)
        disk.error = disk.format + " is never written: read it through an overlay";
    if (!disk.error.empty()) {
        error = disk.error;
        return nullptr;
    }
    return mount(std::move(disk.source), error);
}

// An empty string from start() means success, so `error` is also cleared when the mount works.
std::unique_ptr<FatImage> FatImage::mount(std::unique_ptr<SectorSource> source,
                                          std::string& error) {
    std::unique_ptr<FatImage> v(new FatImage);
    error = v->start(std::move(source));
    if (!error.empty()) return nullptr;
    return v;
}

// close() removes its handle from files_ even when the commit fails, which is what ends this loop.
// The sync comes last so that it covers the writes those closes made.
FatImage::~FatImage() {
    while (!files_.empty()) close(files_.begin()->first);
    sync();
}

std::string FatImage::start(std::unique_ptr<SectorSource> source) {
    image_.set_source(std::move(source));
    const std::uint64_t size = image_.image_bytes();
    // The boot sector takes 512 bytes, and read_layout also wants the first byte after it,
    // head[512].
    if (size < 1024) return "too small for a disk image";
    std::vector<std::uint8_t> head(1024);
    if (!image_.read(0, head)) return "cannot read the boot sector";
    const std::span<const std::uint8_t> boot(head.data(), 512);
    std::string err = read_layout(boot, size, head[512], layout_);
    if (!err.empty()) {
        Partition part;
        // A bare volume is tried first and leaves offset_ at 0. Up to set_volume() offsets count
        // from the start of the image, afterwards from the start of the volume.
        if (first_fat_partition(boot, size, part)) {
            std::vector<std::uint8_t> pboot(512);
            if (!image_.read(part.offset, pboot)) return "cannot read the partition's boot sector";
            err = read_bpb(pboot, part.bytes, layout_);
            if (!err.empty()) return "first FAT partition: " + err;
            offset_ = part.offset;
        } else {
            return "no FAT volume: " + err;
        }
    }
    image_.set_volume(offset_, layout_.volume_bytes());
    if (!fat_.load(image_, layout_)) return "cannot read the FAT";
    // Indexed by cluster number. Numbering starts at 2, hence the two extra places.
    claims_.assign(std::size_t{layout_.clusters} + 2, 0);
    scan_tree();
    return {};
}

void FatImage::rescan() {
    // Open files hold cluster lists and claims that the FAT may not show yet, and a rebuild would
    // forget them.
    if (!files_.empty() || !fat_.load(image_, layout_)) return;
    claims_.assign(std::size_t{layout_.clusters} + 2, 0);
    scan_tree();
}

// The count stops at 2, so a cluster named by three files goes 1, 2, 2 and the byte cannot wrap.
void FatImage::claim(const std::vector<std::uint32_t>& clusters) {
    for (const std::uint32_t c : clusters)
        if (claims_[c] < 2) ++claims_[c];
}

void FatImage::scan_tree() {
    // Every directory is read once: one whose clusters another entry has
    // claimed already (a loop in the tree) is not entered again.
    std::vector<std::uint32_t> dirs{0};
    std::vector<std::uint32_t> chain;
    while (!dirs.empty()) {
        const std::uint32_t first = dirs.back();
        dirs.pop_back();
        Directory d;
        d.first_cluster = first;
        if (first == 0) {
            d.bytes.resize(std::size_t{layout_.root_entries} * ENTRY_BYTES);
            if (!image_.read(layout_.root_offset(), d.bytes)) continue;
        } else {
            if (!fat_.chain(first, d.clusters)) continue;
            d.bytes.resize(d.clusters.size() * layout_.cluster_bytes());
            bool ok = true;
            for (std::size_t i = 0; ok && i < d.clusters.size(); ++i)
                ok = image_.read(
                    layout_.cluster_offset(d.clusters[i]),
                    std::span<std::uint8_t>(d.bytes.data() + i * layout_.cluster_bytes(),
                                            layout_.cluster_bytes()));
            if (!ok) continue;
        }
        for (std::size_t i = 0; i < d.slots(); ++i) {
            const SlotKind kind = slot_kind(d.slot(i));
            if (kind == SlotKind::End) break;
            if (kind != SlotKind::Entry) continue;
            const DirEntry e = decode_entry(d.slot(i));
            if (e.first_cluster == 0) continue;
            // Freshness is tested before claim(), or the chain's own claims would make it look
            // used. The claim is made for a broken chain too, so that a file sharing its clusters
            // is found. If the directory at cluster 5 holds an entry leading back to 5, claims_[5]
            // goes from 1 to 2 and the directory is not pushed again.
            const bool whole = fat_.chain(e.first_cluster, chain);
            const bool fresh = std::all_of(chain.begin(), chain.end(),
                                           [&](std::uint32_t c) { return claims_[c] == 0; });
            claim(chain);
            if (whole && fresh && e.is_dir()) dirs.push_back(e.first_cluster);
        }
    }
}

FsResult FatImage::checked_chain(std::uint32_t first, std::vector<std::uint32_t>& out) const {
    if (!fat_.chain(first, out)) return ERROR_GEN_FAILURE;
    for (const std::uint32_t c : out)
        if (claims_[c] != 1) return ERROR_GEN_FAILURE; // shared with another file
    return NO_ERROR;
}

// May return fewer than n, which the caller must check. The clusters are claimed but still free in
// the FAT; the claim keeps them from being given out twice until they are linked. With 100
// clusters and rover_ at 101, the search tries 101, then wraps to 2.
std::size_t FatImage::allocate(std::size_t n, std::vector<std::uint32_t>& out) {
    out.clear();
    const std::uint32_t count = layout_.clusters;
    for (std::uint32_t i = 0; i < count && out.size() < n; ++i) {
        const std::uint32_t c = 2 + (rover_ - 2 + i) % count;
        if (fat_.get(c) != FatTable::FREE || claims_[c] != 0) continue;
        claims_[c] = 1;
        out.push_back(c);
    }
    if (!out.empty()) rover_ = 2 + (out.back() - 2 + 1) % count;
    return out.size();
}

// Changes the table in memory; the caller decides when write_fat() puts it on disk.
void FatImage::release(std::uint32_t c) {
    fat_.set(c, FatTable::FREE);
    claims_[c] = 0;
}

bool FatImage::write_fat() {
    return !fat_.dirty() || fat_.flush(image_);
}

// Clusters held by a claim but not yet linked count as used, by the same test as allocate().
std::uint32_t FatImage::free_clusters() const {
    std::uint32_t n = 0;
    for (std::uint32_t c = 2; c < layout_.clusters + 2; ++c)
        if (fat_.get(c) == FatTable::FREE && claims_[c] == 0) ++n;
    return n;
}

DosStamp FatImage::now() const {
    return clock_ ? clock_() : to_dos_stamp(std::time(nullptr));
}

} // namespace machine::fat
