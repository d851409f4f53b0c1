/*
 * Works on a directory already in memory, turning a slot index into a volume offset and walking
 * back from a short entry to the first part of its long name.
 */
#include "machine/fat/directory.hpp"

namespace machine::fat {

std::uint64_t Directory::slot_offset(const FatLayout& layout, std::size_t i) const {
    const std::uint64_t at = std::uint64_t{i} * ENTRY_BYTES;
    if (is_root()) return layout.root_offset() + at;
    const std::uint64_t per_cluster = layout.cluster_bytes();
    // With 2048-byte clusters, slot 70 is at byte 2240, which is byte 192 of clusters[1].
    return layout.cluster_offset(clusters[at / per_cluster]) + at % per_cluster;
}

std::size_t long_name_start(const Directory& dir, std::size_t i) {
    const DirEntry e = decode_entry(dir.slot(i));
    const std::uint8_t sum = long_name_checksum(e.name);
    std::size_t start = i;
    // Parts run backwards from 1 to the last, which carries 40h.
    for (std::uint8_t order = 1; start > 0 && order <= 20; ++order) {
        const std::uint8_t* p = dir.slot(start - 1);
        if (slot_kind(p) != SlotKind::LongName || p[13] != sum || (p[0] & 0x1F) != order) break;
        --start;
        // Stops at the last part, so that parts further back are not taken in.
        if ((p[0] & 0x40) != 0) break;
    }
    return start;
}

} // namespace machine::fat
