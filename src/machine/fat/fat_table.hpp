// The file allocation table of a FAT12/16 volume, kept in memory as the
// first copy's bytes; changed entries are written to every copy at flush().
// Chains are followed with a guard against loops and clusters outside the
// volume.
#pragma once

#include "machine/fat/boot_sector.hpp"

#include <cstdint>
#include <set>
#include <vector>

namespace machine::fat {

class VolumeArea;

class FatTable {
  public:
    static constexpr std::uint32_t FREE = 0;

    // Reads the first copy; false on a host error.
    bool load(const VolumeArea& image, const FatLayout& layout);

    std::uint32_t get(std::uint32_t cluster) const;
    void set(std::uint32_t cluster, std::uint32_t value);
    // The value that ends a chain.
    std::uint32_t end_mark() const { return bits_ == 12 ? 0xFFF : 0xFFFF; }
    bool is_end(std::uint32_t value) const { return value >= (bits_ == 12 ? 0xFF8u : 0xFFF8u); }
    bool in_volume(std::uint32_t cluster) const { return cluster >= 2 && cluster < clusters_ + 2; }
    std::uint32_t clusters() const { return clusters_; }

    // The clusters of the chain that starts at `first`, in order. False when
    // the chain is damaged (a cluster outside the volume, a free, bad or
    // reserved entry inside it, or a loop); `out` then holds the clusters
    // up to the damage.
    bool chain(std::uint32_t first, std::vector<std::uint32_t>& out) const;

    // Writes the changed sectors to every copy, the first copy first.
    bool flush(VolumeArea& image);
    bool dirty() const { return !dirty_.empty(); }

  private:
    void mark(std::size_t byte);

    FatLayout layout_;
    int bits_ = 12;
    std::uint32_t clusters_ = 0;
    std::vector<std::uint8_t> bytes_;
    std::set<std::uint32_t> dirty_; // sectors of one copy
    mutable std::vector<std::uint32_t> seen_;
    mutable std::uint32_t walk_ = 0;
};

} // namespace machine::fat
