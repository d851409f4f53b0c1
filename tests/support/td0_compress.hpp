// A test-only encoder for Teledisk's advanced compression: turns a plain
// TD0 file ("TD") into the compressed form ("td") with the same records,
// coded with LZSS and the adaptive Huffman model of the product's decoder.
// libdsk's dsktrans reads its output back as the judge.
#pragma once

#include <cstdint>
#include <vector>

namespace tl5test {

std::vector<std::uint8_t> td0_advanced(const std::vector<std::uint8_t>& plain);

} // namespace tl5test
