/*
 * Decodes and edits 12-bit and 16-bit FAT entries directly in a byte copy of the table. load()
 * must succeed before entries are used; set() records which sectors its bytes fall in, and flush()
 * later writes those sectors to each FAT copy. get() and set() do no range check, so callers test
 * cluster numbers first, as chain() does with in_volume().
 */
#include "machine/fat/fat_table.hpp"

#include "machine/fat/volume_area.hpp"

#include <algorithm>

namespace machine::fat {

bool FatTable::load(const VolumeArea& image, const FatLayout& layout) {
    std::vector<std::uint8_t> bytes(std::size_t{layout.fat_sectors} * layout.bytes_per_sector, 0);
    if (!image.read(layout.fat_offset(0), bytes)) return false; // the table in memory stays
    layout_ = layout;
    bits_ = layout.fat_bits;
    clusters_ = layout.clusters;
    bytes_ = std::move(bytes);
    dirty_.clear();
    // Clusters are numbered from 2, so the highest index is clusters_ + 1.
    seen_.assign(std::size_t{clusters_} + 2, 0);
    walk_ = 0;
    return true;
}

std::uint32_t FatTable::get(std::uint32_t c) const {
    if (bits_ == 16) {
        const std::size_t at = std::size_t{c} * 2;
        return std::uint32_t{bytes_[at]} | (std::uint32_t{bytes_[at + 1]} << 8);
    }
    // Two 12-bit entries share three bytes: entry 2 is the low 12 bits of bytes 3 and 4, entry 3
    // the high 12 bits of bytes 4 and 5.
    const std::size_t at = std::size_t{c} * 3 / 2;
    const std::uint32_t pair = std::uint32_t{bytes_[at]} | (std::uint32_t{bytes_[at + 1]} << 8);
    return (c & 1) != 0 ? pair >> 4 : pair & 0xFFF;
}

void FatTable::set(std::uint32_t c, std::uint32_t v) {
    if (bits_ == 16) {
        const std::size_t at = std::size_t{c} * 2;
        bytes_[at] = static_cast<std::uint8_t>(v);
        bytes_[at + 1] = static_cast<std::uint8_t>(v >> 8);
        mark(at);
        mark(at + 1);
        return;
    }
    const std::size_t at = std::size_t{c} * 3 / 2;
    v &= 0xFFF;
    if ((c & 1) != 0) {
        // The neighbour's half of the shared byte is kept: setting entry 3 to 0xABC puts 0xC in
        // the high half of byte 4 and 0xAB in byte 5.
        bytes_[at] = static_cast<std::uint8_t>((bytes_[at] & 0x0F) | ((v << 4) & 0xF0));
        bytes_[at + 1] = static_cast<std::uint8_t>(v >> 4);
    } else {
        bytes_[at] = static_cast<std::uint8_t>(v);
        bytes_[at + 1] = static_cast<std::uint8_t>((bytes_[at + 1] & 0xF0) | (v >> 8));
    }
    mark(at);
    // An entry can straddle sectors: with 512-byte sectors, 12-bit entry 341 uses bytes 511 and
    // 512.
    mark(at + 1);
}

void FatTable::mark(std::size_t byte) {
    dirty_.insert(static_cast<std::uint32_t>(byte / layout_.bytes_per_sector));
}

bool FatTable::chain(std::uint32_t first, std::vector<std::uint32_t>& out) const {
    out.clear();
    // A cluster counts as visited when its stamp equals walk_, so a new walk need not clear seen_.
    // Although the method is const, calls on one table share these stamps and must not overlap.
    if (++walk_ == 0) { // the stamps wrapped: start them afresh
        std::fill(seen_.begin(), seen_.end(), 0);
        walk_ = 1;
    }
    std::uint32_t c = first;
    for (;;) {
        if (!in_volume(c) || seen_[c] == walk_) return false;
        seen_[c] = walk_;
        out.push_back(c);
        const std::uint32_t next = get(c);
        if (is_end(next)) return true;
        c = next; // free, reserved and bad values fail the range test or the volume's
        if (c < 2) return false;
    }
}

bool FatTable::flush(VolumeArea& image) {
    const std::uint32_t bps = layout_.bytes_per_sector;
    for (std::uint32_t copy = 0; copy < layout_.fat_count; ++copy) {
        for (auto it = dirty_.begin(); it != dirty_.end();) {
            // One write for each run of adjacent sectors.
            auto end = it;
            // Dirty sectors 3, 4, 5 and 9 become two writes: 3 to 5, then 9.
            std::uint32_t last = *it;
            while (std::next(end) != dirty_.end() && *std::next(end) == last + 1) last = *++end;
            const std::size_t from = std::size_t{*it} * bps;
            const std::size_t n = std::size_t{last - *it + 1} * bps;
            if (!image.write(layout_.fat_offset(copy) + from,
                             std::span<const std::uint8_t>(bytes_.data() + from, n)))
                return false;
            it = std::next(end);
        }
    }
    // Cleared only after the last copy, so a failure keeps the whole set for the next flush().
    dirty_.clear();
    return true;
}

} // namespace machine::fat
