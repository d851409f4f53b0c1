// The LZSS coding with adaptive Huffman codes that Teledisk's advanced
// compression uses: a 4096-byte ring of earlier output (first filled with
// blanks), literals and match lengths of 3 to 60 as one adaptive code of
// 314 symbols, and each match's distance as a fixed code for its upper six
// bits followed by its lower six bits. Bits run from the most significant.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace machine::fat::lzhuf {

constexpr int RING = 4096;
constexpr int LONGEST = 60;  // match length
constexpr int THRESHOLD = 2; // matches are longer than this
constexpr int SYMBOLS = 256 - THRESHOLD + LONGEST;
constexpr int NODES = SYMBOLS * 2 - 1;
constexpr int ROOT = NODES - 1;
constexpr std::uint32_t MAX_FREQ = 0x8000; // the counts are halved here

// The adaptive code: a tree whose nodes stay sorted by count, so that a
// symbol's count going up moves it nearer the root. Coder and decoder keep
// one each and update it after every symbol.
class Model {
  public:
    Model();
    // The two children of an inner node are child(n) and child(n) + 1; a
    // node number of NODES or more is the leaf of symbol n - NODES.
    int child(int node) const { return son_[static_cast<std::size_t>(node)]; }
    // The bits from the root down to the symbol's leaf.
    void path(int symbol, std::vector<bool>& bits) const;
    void update(int symbol);

  private:
    void rebuild();

    std::array<std::uint32_t, NODES + 1> freq_{};
    std::array<int, NODES + SYMBOLS> parent_{};
    std::array<int, NODES> son_{};
};

// The code of a distance's upper six bits: `length` bits, the first of
// them the top bits of `code`.
struct PositionCode {
    std::uint8_t length;
    std::uint8_t code;
};
const std::array<PositionCode, 64>& position_codes();

// Decodes until the input's bits run out (a symbol cut short at the end is
// dropped). False when the output would pass `limit` bytes.
bool decode(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out, std::size_t limit);

} // namespace machine::fat::lzhuf
