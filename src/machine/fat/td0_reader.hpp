// Teledisk (TD0) files: a 12-byte header ("TD", or "td" when everything
// after it is in the advanced compressed form), an optional comment, then
// each track as a header and its sectors, each sector as a header and,
// unless it has none, a data block stored raw, as a repeated two-byte
// pattern or as runs; a sector count of FFh ends the tracks. Headers carry
// CRC-16 checks (polynomial A097h), sectors the low byte of their data's.
#pragma once

#include "machine/fat/preserved_disk.hpp"

#include <cstdint>
#include <span>
#include <string>

namespace machine::fat {

std::uint16_t td0_crc(std::span<const std::uint8_t> bytes, std::uint16_t crc = 0);

// Whether the file begins with a Teledisk header whose check holds.
bool looks_like_td0(std::span<const std::uint8_t> file);

// The disk the file holds; empty, or why it is damaged (one line).
std::string read_td0(std::span<const std::uint8_t> file, PreservedDisk& out);

} // namespace machine::fat
