// One directory of a FAT volume read into memory: the root's fixed slots or
// a subdirectory's clusters, each slot with its place in the volume so that
// a change is written back as that one 32-byte entry.
#pragma once

#include "machine/fat/boot_sector.hpp"
#include "machine/fat/dir_entry.hpp"

#include <cstdint>
#include <vector>

namespace machine::fat {

struct Directory {
    std::uint32_t first_cluster = 0; // 0: the root directory
    std::vector<std::uint32_t> clusters;
    std::vector<std::uint8_t> bytes;

    bool is_root() const { return first_cluster == 0; }
    std::size_t slots() const { return bytes.size() / ENTRY_BYTES; }
    std::uint8_t* slot(std::size_t i) { return bytes.data() + i * ENTRY_BYTES; }
    const std::uint8_t* slot(std::size_t i) const { return bytes.data() + i * ENTRY_BYTES; }
    // Where slot i lies in the volume.
    std::uint64_t slot_offset(const FatLayout& layout, std::size_t i) const;
};

// The slots that end at slot `i`'s entry and hold its long name: the
// long-name parts just before it whose checksum is that of its short name.
// Returns the index of the first of them (i when there are none).
std::size_t long_name_start(const Directory& dir, std::size_t i);

} // namespace machine::fat
