// FatImage directories: reading them, finding names, taking free slots (a
// subdirectory grows by a cluster), creating and removing entries.
#include "machine/fat/fat_image.hpp"

#include <cstring>

namespace machine::fat {

namespace {

// The largest index, which no slot can have. find() gives it for a missing name and for the root,
// so it must not reach slot() or slot_offset().
constexpr std::size_t NO_SLOT = static_cast<std::size_t>(-1);

DirEntry dir_entry(const ShortName& name, std::uint32_t first, DosStamp stamp) {
    DirEntry e;
    e.name = name;
    e.attributes = attr::directory;
    e.stamp = e.created = stamp;
    e.accessed = stamp.date;
    e.first_cluster = first;
    return e;
}

ShortName dot_name(bool twice) {
    ShortName n;
    n.fill(' ');
    n[0] = '.';
    if (twice) n[1] = '.';
    return n;
}

} // namespace

// Unlike scan_tree(), which is still counting claims, this goes through checked_chain(), so a
// directory sharing clusters with another file is refused. The clusters are read into one buffer
// in chain order, which lets callers number the slots straight through.
FsResult FatImage::load_dir(std::uint32_t first, Directory& out) {
    // find() passes the same Directory for each level, so the parent's clusters and bytes must go
    // first.
    out = Directory{};
    out.first_cluster = first;
    // The root is a fixed area outside the clusters, so its cluster list stays empty.
    if (first == 0) {
        out.bytes.resize(std::size_t{layout_.root_entries} * ENTRY_BYTES);
        return image_.read(layout_.root_offset(), out.bytes) ? NO_ERROR : ERROR_GEN_FAILURE;
    }
    if (const FsResult err = checked_chain(first, out.clusters); !err.ok()) return err;
    const std::uint64_t cb = layout_.cluster_bytes();
    out.bytes.resize(out.clusters.size() * cb);
    for (std::size_t i = 0; i < out.clusters.size(); ++i)
        if (!image_.read(layout_.cluster_offset(out.clusters[i]),
                         std::span<std::uint8_t>(out.bytes.data() + i * cb, cb)))
            return ERROR_GEN_FAILURE;
    return NO_ERROR;
}

// A missing last name is not an error: the result is NO_ERROR with `exists` false and `dir`
// holding the parent, which make_dir() and open() need to create the entry. For A, B, C a missing
// B gives ERROR_PATH_NOT_FOUND, while a missing C leaves B loaded.
FsResult FatImage::find(const FatPath& path, Found& out) {
    out = Found{};
    if (const FsResult err = load_dir(0, out.dir); !err.ok()) return err;
    // The root has no entry of its own, so one is made up. Callers test path.empty() before they
    // use the slot.
    if (path.empty()) {
        out.exists = true;
        out.slot = NO_SLOT;
        out.entry.attributes = attr::directory;
        return NO_ERROR;
    }
    for (std::size_t part = 0; part < path.size(); ++part) {
        const bool last = part + 1 == path.size();
        ShortName want;
        // A name that does not fit 8.3 cannot be on the volume, so it counts as not found.
        if (!short_name(path[part], want))
            return last ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
        std::size_t hit = NO_SLOT;
        for (std::size_t i = 0; i < out.dir.slots(); ++i) {
            const SlotKind kind = slot_kind(out.dir.slot(i));
            if (kind == SlotKind::End) break;
            if (kind != SlotKind::Entry) continue;
            if (same_name(decode_entry(out.dir.slot(i)).name, want)) {
                hit = i;
                break;
            }
        }
        if (last) {
            out.slot = hit;
            out.exists = hit != NO_SLOT;
            if (out.exists) {
                // The entry on disk lags behind an open file until its commit, so the open file's
                // size, stamps and attributes replace it.
                out.entry = decode_entry(out.dir.slot(hit));
                patch_open(out.dir.slot_offset(layout_, hit), out.entry);
            }
            return NO_ERROR;
        }
        if (hit == NO_SLOT) return ERROR_PATH_NOT_FOUND;
        const DirEntry e = decode_entry(out.dir.slot(hit));
        if (!e.is_dir()) return ERROR_PATH_NOT_FOUND;
        if (e.first_cluster == 0) return ERROR_GEN_FAILURE; // a subdirectory without clusters
        if (const FsResult err = load_dir(e.first_cluster, out.dir); !err.ok()) return err;
    }
    return NO_ERROR;
}

// nodes_ holds weak pointers: when the last handle is gone, lock() gives null and the entry from
// disk stands.
void FatImage::patch_open(std::uint64_t at, DirEntry& e) const {
    const auto it = nodes_.find(at);
    if (it == nodes_.end()) return;
    if (const auto node = it->second.lock()) e = node->entry;
}

// Writes the one slot out of the directory's buffer, so the caller must have changed the buffer
// first.
FsResult FatImage::write_slot(const Directory& dir, std::size_t slot) {
    return image_.write(dir.slot_offset(layout_, slot),
                        std::span<const std::uint8_t>(dir.slot(slot), ENTRY_BYTES))
               ? NO_ERROR
               : ERROR_GEN_FAILURE;
}

// Finds a slot but does not reserve it: it stays free until the caller writes an entry there.
FsResult FatImage::free_slot(Directory& dir, std::size_t& slot) {
    for (std::size_t i = 0; i < dir.slots(); ++i) {
        const SlotKind kind = slot_kind(dir.slot(i));
        if (kind == SlotKind::End || kind == SlotKind::Deleted) {
            slot = i;
            return NO_ERROR;
        }
    }
    if (dir.is_root()) return ERROR_ACCESS_DENIED; // the root's slots are fixed
    std::vector<std::uint32_t> fresh;
    // A full volume gives the same error as a full root directory.
    if (allocate(1, fresh) == 0) return ERROR_ACCESS_DENIED;
    const std::uint32_t c = fresh[0];
    const std::uint64_t cb = layout_.cluster_bytes();
    // A slot that starts with a zero byte ends the directory, so the slots of a zeroed cluster
    // read as unused.
    const std::vector<std::uint8_t> zeros(cb, 0);
    // The new cluster is empty on disk before the FAT ends the chain with
    // it, and its own entry is there before the old end points to it.
    if (!image_.write(layout_.cluster_offset(c), zeros)) {
        release(c);
        return ERROR_GEN_FAILURE;
    }
    fat_.set(c, fat_.end_mark());
    if (!write_fat()) return ERROR_GEN_FAILURE;
    fat_.set(dir.clusters.back(), c);
    if (!write_fat()) return ERROR_GEN_FAILURE;
    // Taken before the buffer grows, so it is the first slot of the new cluster: with 2048-byte
    // clusters of 64 slots, a directory of one cluster gives slot 64. The cluster must join
    // dir.clusters as well, since slots past the old end lie in it.
    slot = dir.slots();
    dir.clusters.push_back(c);
    dir.bytes.resize(dir.bytes.size() + cb, 0);
    return NO_ERROR;
}

FsResult FatImage::lookup(const FatPath& path, FatNode& out) {
    Found f;
    if (const FsResult err = find(path, f); !err.ok()) return err;
    if (!f.exists) return ERROR_FILE_NOT_FOUND;
    // The root is reported with an empty name and offset 0, because its slot is NO_SLOT and has no
    // place on disk.
    out.name = path.empty() ? std::string{} : name_text(f.entry.name);
    out.entry = f.entry;
    out.entry_at = path.empty() ? 0 : f.dir.slot_offset(layout_, f.slot);
    return NO_ERROR;
}

FsResult FatImage::list(const FatPath& path, std::vector<FatNode>& out) {
    out.clear();
    Found f;
    if (const FsResult err = find(path, f); !err.ok()) return err;
    if (!f.exists || !f.entry.is_dir()) return ERROR_PATH_NOT_FOUND;
    Directory dir;
    if (const FsResult err = load_dir(path.empty() ? 0 : f.entry.first_cluster, dir); !err.ok())
        return err;
    for (std::size_t i = 0; i < dir.slots(); ++i) {
        const SlotKind kind = slot_kind(dir.slot(i));
        if (kind == SlotKind::End) break;
        if (kind != SlotKind::Entry) continue;
        FatNode n;
        n.entry = decode_entry(dir.slot(i));
        n.entry_at = dir.slot_offset(layout_, i);
        // Patched before the name is taken and before the node is stored, so a listing shows the
        // current size of a file that is still being written.
        patch_open(n.entry_at, n.entry);
        n.name = name_text(n.entry.name);
        out.push_back(n);
    }
    return NO_ERROR;
}

FsResult FatImage::make_dir(const FatPath& path) {
    if (read_only()) return ERROR_WRITE_PROTECT;
    Found f;
    if (const FsResult err = find(path, f); !err.ok()) return err;
    // path.empty() must be tested before path.back() is used below.
    if (path.empty() || f.exists) return ERROR_ACCESS_DENIED;
    ShortName name;
    if (!short_name(path.back(), name)) return ERROR_PATH_NOT_FOUND;
    std::size_t slot = 0;
    // The parent's slot comes first, since finding it may take a cluster for the parent itself.
    if (const FsResult err = free_slot(f.dir, slot); !err.ok()) return err;
    std::vector<std::uint32_t> fresh;
    if (allocate(1, fresh) == 0) return ERROR_ACCESS_DENIED;
    const std::uint32_t c = fresh[0];
    const DosStamp stamp = now();
    // The new directory's cluster holds "." and ".." before the FAT gives it
    // out, and the FAT before the parent names it.
    std::vector<std::uint8_t> cluster(layout_.cluster_bytes(), 0);
    encode_entry(dir_entry(dot_name(false), c, stamp), cluster.data());
    // For a parent in the root, first_cluster is 0, which is how FAT writes a ".." that leads to
    // the root.
    encode_entry(dir_entry(dot_name(true), f.dir.first_cluster, stamp),
                 cluster.data() + ENTRY_BYTES);
    if (!image_.write(layout_.cluster_offset(c), cluster)) {
        release(c);
        return ERROR_GEN_FAILURE;
    }
    fat_.set(c, fat_.end_mark());
    if (!write_fat()) return ERROR_GEN_FAILURE;
    // A reused slot still holds the deleted entry's bytes, so it is cleared before encoding.
    std::memset(f.dir.slot(slot), 0, ENTRY_BYTES);
    encode_entry(dir_entry(name, c, stamp), f.dir.slot(slot));
    return write_slot(f.dir, slot);
}

// The chain is checked before anything is marked, so a damaged file is refused with its entry
// intact. With name parts in slots 4 and 5 and the entry in 6, these are written in the order 4,
// 5, 6 and the clusters are freed last. A kill in between leaves lost clusters, never an entry
// pointing at free ones.
FsResult FatImage::erase(Found& f) {
    std::vector<std::uint32_t> chain;
    if (f.entry.first_cluster != 0) {
        if (const FsResult err = checked_chain(f.entry.first_cluster, chain); !err.ok()) return err;
    }
    // The long-name parts go first: a short entry without them is still a
    // whole file, while parts without their entry are orphans to fsck.
    for (std::size_t i = long_name_start(f.dir, f.slot); i <= f.slot; ++i) {
        mark_deleted(f.dir.slot(i));
        if (const FsResult err = write_slot(f.dir, i); !err.ok()) return err;
    }
    for (const std::uint32_t c : chain) release(c);
    return write_fat() ? NO_ERROR : ERROR_GEN_FAILURE;
}

FsResult FatImage::remove_file(const FatPath& path) {
    if (read_only()) return ERROR_WRITE_PROTECT;
    Found f;
    if (const FsResult err = find(path, f); !err.ok()) return err;
    if (!f.exists) return ERROR_FILE_NOT_FOUND;
    if (path.empty() || f.entry.is_dir() || (f.entry.attributes & attr::read_only) != 0)
        return ERROR_ACCESS_DENIED;
    // Open files are known by their entry's offset. A leftover weak pointer does not count as
    // open, hence the test with expired().
    const auto open = nodes_.find(f.dir.slot_offset(layout_, f.slot));
    if (open != nodes_.end() && !open->second.expired()) return ERROR_ACCESS_DENIED;
    return erase(f);
}

FsResult FatImage::remove_dir(const FatPath& path) {
    if (read_only()) return ERROR_WRITE_PROTECT;
    Found f;
    if (const FsResult err = find(path, f); !err.ok()) return err;
    if (!f.exists || !f.entry.is_dir()) return ERROR_PATH_NOT_FOUND;
    if (path.empty()) return ERROR_ACCESS_DENIED;
    // Cluster 0 stands for the root in load_dir(), so without this test the root's entries would
    // be examined instead.
    if (f.entry.first_cluster == 0) return ERROR_GEN_FAILURE;
    Directory dir;
    if (const FsResult err = load_dir(f.entry.first_cluster, dir); !err.ok()) return err;
    // Deleted slots do not count as contents. The test relies on slot_kind() giving "." and ".."
    // some kind other than Entry, since each directory made by make_dir() holds both.
    for (std::size_t i = 0; i < dir.slots(); ++i) {
        const SlotKind kind = slot_kind(dir.slot(i));
        if (kind == SlotKind::End) break;
        if (kind == SlotKind::Entry) return ERROR_ACCESS_DENIED; // not empty
    }
    return erase(f);
}

FsResult FatImage::set_attributes(const FatPath& path, std::uint8_t attributes) {
    if (read_only()) return ERROR_WRITE_PROTECT;
    Found f;
    if (const FsResult err = find(path, f); !err.ok()) return err;
    if (!f.exists) return ERROR_FILE_NOT_FOUND;
    if (path.empty()) return ERROR_ACCESS_DENIED;
    constexpr std::uint8_t settable = attr::read_only | attr::hidden | attr::system | attr::archive;
    std::uint8_t* raw = f.dir.slot(f.slot);
    // Byte 11 of an entry holds the attributes. Bits outside `settable`, such as the directory
    // bit, are kept from disk: a directory with 0x10 given 0x01 becomes 0x11, and a file with 0x21
    // given 0x02 becomes 0x02.
    raw[11] = static_cast<std::uint8_t>((raw[11] & ~settable) | (attributes & settable));
    const auto open = nodes_.find(f.dir.slot_offset(layout_, f.slot));
    // A later commit writes the node's entry over the slot, so without this copy it would bring
    // the old attributes back.
    if (open != nodes_.end())
        if (const auto node = open->second.lock()) node->entry.attributes = raw[11];
    return write_slot(f.dir, f.slot);
}

} // namespace machine::fat
