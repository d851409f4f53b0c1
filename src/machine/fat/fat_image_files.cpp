// FatImage open files: reading and writing in place, growing and shrinking the
// cluster chain, and committing a file's chain and entry in an order that
// a killed process cannot turn into a damaged file.
#include "machine/fat/fat_image.hpp"

#include <algorithm>
#include <cstring>

namespace machine::fat {

namespace {

// The size field of a directory entry has 32 bits.
constexpr std::uint64_t MAX_FILE_BYTES = 0xFFFFFFFFu;
// The size of the one zero buffer that fill_zeros() writes from, whatever the gap.
constexpr std::size_t ZERO_CHUNK = 4096;
// Bounds the buffer of copy_clusters(): with 2048-byte clusters a run stops at 32 clusters.
constexpr std::uint64_t COPY_CHUNK = 65536;

} // namespace

// The pointer is borrowed from the handle and holds as long as a handle on the file stays open.
FatImage::Node* FatImage::node_of(int file) const {
    const auto it = files_.find(file);
    return it == files_.end() ? nullptr : it->second.node.get();
}

// A new file's entry goes to disk at once, without clusters. Handles on the same entry share one
// Node, found by the entry's offset, so each sees the others' size and clusters at once. `file` is
// set only on success.
FsResult FatImage::open(const FatPath& path, const FatOpen& how, int& file, bool& created) {
    created = false;
    // Truncating changes the file even through a handle that may not write, so it needs the same
    // rights.
    const bool changes = how.write || how.truncate;
    Found f;
    if (const FsResult err = find(path, f); !err.ok()) return err;
    if (path.empty()) return ERROR_ACCESS_DENIED;
    if (f.exists) {
        if (f.entry.is_dir()) return ERROR_ACCESS_DENIED;
        if (changes && read_only()) return ERROR_WRITE_PROTECT;
        if (changes && (f.entry.attributes & attr::read_only) != 0) return ERROR_ACCESS_DENIED;
    } else {
        if (!how.create) return ERROR_FILE_NOT_FOUND;
        if (read_only()) return ERROR_WRITE_PROTECT;
        ShortName name;
        if (!short_name(path.back(), name)) return ERROR_FILE_NOT_FOUND;
        std::size_t slot = 0;
        if (const FsResult err = free_slot(f.dir, slot); !err.ok()) return err;
        // The caller cannot set the directory bit here, and the archive bit is set in any case.
        constexpr std::uint8_t given = attr::read_only | attr::hidden | attr::system;
        DirEntry e;
        e.name = name;
        e.attributes = static_cast<std::uint8_t>(attr::archive | (how.attributes & given));
        e.stamp = e.created = now();
        e.accessed = e.stamp.date;
        std::memset(f.dir.slot(slot), 0, ENTRY_BYTES);
        encode_entry(e, f.dir.slot(slot));
        if (const FsResult err = write_slot(f.dir, slot); !err.ok()) return err;
        f.slot = slot;
        f.entry = e;
        created = true;
    }
    const std::uint64_t at = f.dir.slot_offset(layout_, f.slot);
    // The index operator adds an empty weak pointer for an unknown offset, which is why the
    // failures below erase it again.
    std::shared_ptr<Node> node = nodes_[at].lock();
    if (!node) {
        node = std::make_shared<Node>();
        node->entry_at = at;
        node->entry = f.entry;
        if (f.entry.first_cluster != 0) {
            if (const FsResult err = checked_chain(f.entry.first_cluster, node->clusters);
                !err.ok()) {
                nodes_.erase(at);
                return err;
            }
        }
        // A size beyond the chain is damage too: the file's end is nowhere.
        if (f.entry.size > node->clusters.size() * layout_.cluster_bytes()) {
            // With three clusters of 2048 bytes a size of 6144 is accepted and 6145 is not. A
            // chain longer than its size passes, since a kill during shrink() can leave one.
            nodes_.erase(at);
            return ERROR_GEN_FAILURE;
        }
        // This chain was read from the FAT, so the whole of it is linked already.
        node->committed = node->clusters.size();
        nodes_[at] = node;
    }
    if (how.truncate && node->entry.size > 0) {
        if (const FsResult err = shrink(*node, 0); !err.ok()) return err;
    }
    file = next_file_++;
    files_[file] = Handle{node, how.write};
    return NO_ERROR;
}

FsResult FatImage::read(int file, std::uint64_t at, std::span<std::uint8_t> out, std::size_t& got) {
    got = 0;
    Node* n = node_of(file);
    if (n == nullptr) return ERROR_INVALID_HANDLE;
    // Reading at or past the end is no error; `got` stays 0.
    if (at >= n->entry.size) return NO_ERROR;
    const std::uint64_t cb = layout_.cluster_bytes();
    std::uint64_t left = std::min<std::uint64_t>(out.size(), n->entry.size - at);
    while (left > 0) {
        const std::size_t index = at / cb;
        if (index >= n->clusters.size()) return ERROR_GEN_FAILURE;
        // One read for each run of adjacent clusters.
        std::size_t last = index;
        const std::uint64_t within = at % cb;
        // With 2048-byte clusters 10, 11, 12, 20 and 5000 bytes wanted at 3000, the read starts
        // 952 bytes into cluster 11. The run takes in 12 and stops before 20, giving 3144 bytes;
        // the next pass reads the other 1856 from the start of 20.
        while ((last - index + 1) * cb - within < left && last + 1 < n->clusters.size() &&
               n->clusters[last + 1] == n->clusters[last] + 1)
            ++last;
        const std::uint64_t take = std::min<std::uint64_t>(left, (last - index + 1) * cb - within);
        if (!image_.read(layout_.cluster_offset(n->clusters[index]) + within,
                         out.subspan(got, take)))
            return ERROR_GEN_FAILURE;
        got += take;
        at += take;
        left -= take;
    }
    return NO_ERROR;
}

// Leaves the size alone. When space runs out, the clusters that were found stay with the file and
// `clusters` tells how far a write can go.
FsResult FatImage::grow(Node& n, std::uint64_t end, std::size_t& clusters) {
    const std::uint64_t cb = layout_.cluster_bytes();
    // Rounds up: 4097 bytes need three clusters of 2048.
    const std::size_t need = (end + cb - 1) / cb;
    if (need > n.clusters.size()) {
        std::vector<std::uint32_t> fresh;
        allocate(need - n.clusters.size(), fresh);
        // The new clusters form a chain of their own; the file's committed
        // end is linked to it only at commit.
        for (std::size_t i = 0; i < fresh.size(); ++i)
            fat_.set(fresh[i], i + 1 < fresh.size() ? fresh[i + 1] : fat_.end_mark());
        // With 5, 6 committed and 9, 10 new, 9 leads to 10 and 10 ends the chain, while 6 keeps
        // its end mark. If 11 comes next, 10 is linked to 11, since neither is reachable from the
        // entry yet.
        if (!fresh.empty() && n.clusters.size() > n.committed)
            fat_.set(n.clusters.back(), fresh.front());
        n.clusters.insert(n.clusters.end(), fresh.begin(), fresh.end());
    }
    clusters = n.clusters.size();
    return clusters >= need ? NO_ERROR : ERROR_DISK_FULL;
}

// Writes the data straight into the clusters, but the new size stays in the node until commit().
// The caller must have filled a gap between the old end and `at`.
FsResult FatImage::write_at(Node& n, std::uint64_t at, std::span<const std::uint8_t> data,
                            std::size_t& written) {
    written = 0;
    const std::uint64_t cb = layout_.cluster_bytes();
    const std::uint64_t end = std::min<std::uint64_t>(at + data.size(), MAX_FILE_BYTES);
    std::size_t have = 0;
    FsResult result = grow(n, end, have);
    if (end < at + data.size()) result = ERROR_DISK_FULL;
    // A partly successful grow() still lets the bytes that fit be written; `result` keeps the
    // ERROR_DISK_FULL for the end.
    const std::uint64_t reach = std::min<std::uint64_t>(end, have * cb);
    while (at < reach) {
        const std::size_t index = at / cb;
        const std::uint64_t within = at % cb;
        std::size_t last = index;
        while ((last - index + 1) * cb - within < reach - at && last + 1 < n.clusters.size() &&
               n.clusters[last + 1] == n.clusters[last] + 1)
            ++last;
        const std::uint64_t take =
            std::min<std::uint64_t>(reach - at, (last - index + 1) * cb - within);
        if (!image_.write(layout_.cluster_offset(n.clusters[index]) + within,
                          data.subspan(written, take)))
            return ERROR_GEN_FAILURE;
        written += take;
        at += take;
    }
    if (written > 0) {
        // The larger of the two, because a write inside the file must not shorten it.
        n.entry.size = static_cast<std::uint32_t>(std::max<std::uint64_t>(n.entry.size, at));
        n.entry.attributes |= attr::archive;
        n.dirty = n.written = true;
    }
    if (written < data.size() && result.ok()) return ERROR_DISK_FULL;
    return result;
}

// Each write_at() also raises the size, so this is how a file is lengthened. From 1000 to 10000 it
// writes 4096, 4096 and 808 bytes. On a full volume the zeros that fitted remain part of the file.
FsResult FatImage::fill_zeros(Node& n, std::uint64_t from, std::uint64_t to) {
    static const std::vector<std::uint8_t> zeros(ZERO_CHUNK, 0);
    while (from < to) {
        const std::size_t take =
            static_cast<std::size_t>(std::min<std::uint64_t>(to - from, ZERO_CHUNK));
        std::size_t done = 0;
        const FsResult err =
            write_at(n, from, std::span<const std::uint8_t>(zeros.data(), take), done);
        from += done;
        if (!err.ok()) return err;
    }
    return NO_ERROR;
}

FsResult FatImage::write(int file, std::uint64_t at, std::span<const std::uint8_t> data,
                         std::size_t& written) {
    written = 0;
    const auto it = files_.find(file);
    if (it == files_.end()) return ERROR_INVALID_HANDLE;
    if (read_only()) return ERROR_WRITE_PROTECT;
    if (!it->second.write) return ERROR_ACCESS_DENIED;
    Node& n = *it->second.node;
    // Checked before the gap is filled, so an empty write past the end does not lengthen the file.
    if (data.empty()) return NO_ERROR;
    if (at > n.entry.size) {
        // A write past the end fills the gap with zeros, not old clusters' bytes.
        if (const FsResult err =
                fill_zeros(n, n.entry.size, std::min<std::uint64_t>(at, MAX_FILE_BYTES));
            !err.ok())
            return err;
    }
    return write_at(n, at, data, written);
}

// Reads the slot first, so that the entry is encoded over the bytes now on disk rather than over
// an uninitialised buffer.
FsResult FatImage::write_entry(Node& n) {
    std::uint8_t raw[ENTRY_BYTES];
    if (!image_.read(n.entry_at, raw)) return ERROR_GEN_FAILURE;
    DirEntry e = n.entry;
    // Follows `committed`, not the cluster list: a file whose clusters are not linked yet gets 0.
    // Callers must therefore set `committed` before calling.
    e.first_cluster = n.committed > 0 ? n.clusters.front() : 0;
    encode_entry(e, raw);
    return image_.write(n.entry_at, raw) ? NO_ERROR : ERROR_GEN_FAILURE;
}

// Keeps the clusters that `size` touches: 5000 bytes keep three of 2048. Cutting into the
// committed chain is written out at once, while dropping clusters that were never linked changes
// memory alone. Both ways leave `dirty` set, so the stamps follow at commit.
FsResult FatImage::shrink(Node& n, std::uint32_t size) {
    const std::uint64_t cb = layout_.cluster_bytes();
    const std::size_t keep = (std::uint64_t{size} + cb - 1) / cb;
    n.entry.size = size;
    n.dirty = n.written = true;
    if (keep < n.committed) {
        // On disk the entry shrinks first: until the FAT follows, its chain
        // is only longer than its size.
        const std::vector<std::uint32_t> drop(
            n.clusters.begin() + static_cast<std::ptrdiff_t>(keep), n.clusters.end());
        // Set before write_entry(), so that a file cut to nothing gets first cluster 0.
        n.committed = keep;
        if (const FsResult err = write_entry(n); !err.ok()) return err;
        if (keep > 0) fat_.set(n.clusters[keep - 1], fat_.end_mark());
        for (const std::uint32_t c : drop) release(c);
        n.clusters.resize(keep);
        return write_fat() ? NO_ERROR : ERROR_GEN_FAILURE;
    }
    // The entry on disk leads to none of these clusters, so nothing has to be written before they
    // are freed. If `keep` equals `committed`, the last cluster kept already carries its end mark
    // and needs no new one.
    for (std::size_t i = keep; i < n.clusters.size(); ++i) release(n.clusters[i]);
    if (keep > n.committed && keep < n.clusters.size())
        fat_.set(n.clusters[keep - 1], fat_.end_mark());
    n.clusters.resize(keep);
    return NO_ERROR;
}

FsResult FatImage::set_size(int file, std::uint32_t size) {
    const auto it = files_.find(file);
    if (it == files_.end()) return ERROR_INVALID_HANDLE;
    if (read_only()) return ERROR_WRITE_PROTECT;
    if (!it->second.write) return ERROR_ACCESS_DENIED;
    Node& n = *it->second.node;
    // Growing writes real zeros, so the added part never shows what its clusters held before.
    if (size > n.entry.size) return fill_zeros(n, n.entry.size, size);
    // An unchanged size does not mark the file as written, so its stamps stay.
    if (size == n.entry.size) return NO_ERROR;
    return shrink(n, size);
}

std::uint32_t FatImage::size(int file) const {
    const Node* n = node_of(file);
    return n == nullptr ? 0 : n->entry.size;
}

std::uint64_t FatImage::allocated(int file) const {
    const Node* n = node_of(file);
    // Counts clusters that await a commit too: 5000 bytes in clusters of 2048 give 6144.
    return n == nullptr ? 0 : n->clusters.size() * layout_.cluster_bytes();
}

DirEntry FatImage::entry(int file) const {
    const Node* n = node_of(file);
    return n == nullptr ? DirEntry{} : n->entry;
}

std::uint64_t FatImage::entry_at(int file) const {
    const Node* n = node_of(file);
    return n == nullptr ? 0 : n->entry_at;
}

// Changes the node and leaves the disk to the next commit. No write handle is asked for, but the
// volume must be writable.
FsResult FatImage::set_stamps(int file, const StampChange& change) {
    Node* n = node_of(file);
    if (n == nullptr) return ERROR_INVALID_HANDLE;
    if (read_only()) return ERROR_WRITE_PROTECT;
    if (change.created) {
        n->entry.created = *change.created;
        n->entry.created_tenths = 0;
    }
    if (change.accessed) {
        n->entry.accessed = change.accessed->date;
        // commit() does not clear this flag or stamp_set, so a stamp given here outlasts later
        // writes for as long as the node lives.
        n->access_set = true;
    }
    if (change.written) {
        n->entry.stamp = *change.written;
        n->stamp_set = true;
    }
    n->dirty = true;
    return NO_ERROR;
}

// Both lists must be equally long.
FsResult FatImage::copy_clusters(const std::vector<std::uint32_t>& from,
                                 const std::vector<std::uint32_t>& to) {
    const std::uint64_t cb = layout_.cluster_bytes();
    std::vector<std::uint8_t> buffer;
    for (std::size_t i = 0; i < from.size();) {
        // One read and one write for each run adjacent on both sides.
        std::size_t run = 1;
        // Copying 5, 6, 7 to 20, 21, 30 takes two passes: 5 and 6 together, then 7 alone, because
        // 30 does not follow 21.
        while (i + run < from.size() && run * cb < COPY_CHUNK && from[i + run] == from[i] + run &&
               to[i + run] == to[i] + run)
            ++run;
        buffer.resize(run * cb);
        if (!image_.read(layout_.cluster_offset(from[i]), buffer) ||
            !image_.write(layout_.cluster_offset(to[i]), buffer))
            return ERROR_GEN_FAILURE;
        i += run;
    }
    return NO_ERROR;
}

// A chain that grows on disk needs a new link and a new size, in the FAT and
// in the entry: whichever came first, a kill between the two would leave a
// file whose chain and size disagree. So a committed chain that grows is
// copied: the copy, linked to the new clusters, is complete on disk before
// the entry's one write moves the file onto it, and the old chain is then
// freed (a kill before that leaves it lost). A volume without room for the
// copy links the old chain in place.
FsResult FatImage::link_new_clusters(Node& n) {
    // A copy of the numbers, since n.clusters is overwritten before the old chain is freed.
    const std::vector<std::uint32_t> old(
        n.clusters.begin(), n.clusters.begin() + static_cast<std::ptrdiff_t>(n.committed));
    std::vector<std::uint32_t> copy;
    if (allocate(old.size(), copy) < old.size()) {
        // The FAT never recorded these clusters, so giving up the claims is enough.
        for (const std::uint32_t c : copy) claims_[c] = 0;
        // The new clusters' own links go to disk before the old end points to them. The caller
        // then writes the entry with the new size.
        if (!write_fat()) return ERROR_GEN_FAILURE;
        fat_.set(old.back(), n.clusters[n.committed]);
        return write_fat() ? NO_ERROR : ERROR_GEN_FAILURE;
    }
    if (const FsResult err = copy_clusters(old, copy); !err.ok()) {
        for (const std::uint32_t c : copy) claims_[c] = 0;
        return err;
    }
    // With old chain 5, 6, new cluster 9 and copy 20, 21, the links become 20 to 21 to 9, and
    // n.clusters becomes 20, 21, 9.
    for (std::size_t i = 0; i < copy.size(); ++i)
        fat_.set(copy[i], i + 1 < copy.size() ? copy[i + 1] : n.clusters[n.committed]);
    if (!write_fat()) return ERROR_GEN_FAILURE;
    std::copy(copy.begin(), copy.end(), n.clusters.begin());
    n.committed = n.clusters.size();
    if (const FsResult err = write_entry(n); !err.ok()) return err;
    // By now the entry on disk starts at the copy, so nothing leads to the old chain any more.
    for (const std::uint32_t c : old) release(c);
    return write_fat() ? NO_ERROR : ERROR_GEN_FAILURE;
}

// Brings the disk up to the node: the chain first, then the stamps and the entry. A file that was
// only read is not dirty and causes no write, so its access date stays.
FsResult FatImage::commit(Node& n) {
    if (n.clusters.size() > n.committed) {
        // The new clusters' data is on disk; now their own FAT entries, and
        // only then the entry or the chain that leads to them.
        if (n.committed > 0) {
            if (const FsResult err = link_new_clusters(n); !err.ok()) return err;
        } else if (!write_fat()) {
            return ERROR_GEN_FAILURE;
        }
        n.committed = n.clusters.size();
        // The first cluster or the size on disk is now behind, so the entry must follow.
        n.dirty = true;
    }
    if (!n.dirty) return NO_ERROR;
    if (n.written) {
        const DosStamp stamp = now();
        if (!n.stamp_set) n.entry.stamp = stamp;
        if (!n.access_set) n.entry.accessed = stamp.date;
    }
    // The stamps are in the node's entry by now. If the write below fails, `dirty` stays set and
    // the next commit tries again with the same stamps.
    n.written = false;
    if (const FsResult err = write_entry(n); !err.ok()) return err;
    n.dirty = false;
    return NO_ERROR;
}

FsResult FatImage::flush(int file) {
    Node* n = node_of(file);
    if (n == nullptr) return ERROR_INVALID_HANDLE;
    // The node is shared, so this also commits what was written through other handles on the file.
    return commit(*n);
}

// The handle is gone even when the commit fails; the result tells the caller.
FsResult FatImage::close(int file) {
    const auto it = files_.find(file);
    if (it == files_.end()) return ERROR_INVALID_HANDLE;
    const FsResult err = flush(file);
    // Keeps the node alive after its handle is erased. A count of 1 then means that this was the
    // last handle, and the offset is free for another file; with a second handle open the count is
    // 2.
    const std::shared_ptr<Node> node = it->second.node;
    files_.erase(it);
    if (node.use_count() == 1) nodes_.erase(node->entry_at);
    return err;
}

// Does not commit open files: their unlinked clusters and new sizes need a flush() or close()
// first, the order the destructor follows.
FsResult FatImage::sync() {
    return image_.sync() ? NO_ERROR : ERROR_GEN_FAILURE;
}

} // namespace machine::fat
