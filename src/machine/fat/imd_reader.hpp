// ImageDisk (IMD) files: an ASCII header and comment ended by 1Ah, then
// each track as its mode, cylinder, head, sector count, size code, sector
// numbering (and optional cylinder and head maps), then one record per
// sector: unavailable, its bytes, or one byte that fills it.
#pragma once

#include "machine/fat/preserved_disk.hpp"

#include <cstdint>
#include <span>
#include <string>

namespace machine::fat {

// Whether the file begins as an ImageDisk file does.
bool looks_like_imd(std::span<const std::uint8_t> file);

// The disk the file holds; empty, or why it is damaged (one line).
std::string read_imd(std::span<const std::uint8_t> file, PreservedDisk& out);

} // namespace machine::fat
