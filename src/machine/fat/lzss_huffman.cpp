/*
 * Expands a bit stream into bytes, one symbol at a time: symbol() walks the Model's tree to a leaf
 * and then updates the tree, and decode() either stores a literal or has distance() read how far
 * back a match begins. The tree changes after every symbol, so one missed or extra update garbles
 * all that follows. position_codes() builds the fixed distance code, which PositionTable turns
 * into a lookup by byte. Output goes both to the caller's vector and to the ring that matches copy
 * from.
 */
#include "machine/fat/lzss_huffman.hpp"

#include <algorithm>

namespace machine::fat::lzhuf {

// Nodes 0 to 313 start as leaves of count 1; nodes 314 to 626 pair them up from the front, which
// gives the root a count of 314.
Model::Model() {
    for (int i = 0; i < SYMBOLS; ++i) {
        freq_[i] = 1;
        son_[i] = i + NODES;
        parent_[i + NODES] = i;
    }
    for (int i = 0, j = SYMBOLS; j <= ROOT; i += 2, ++j) {
        freq_[j] = freq_[i] + freq_[i + 1];
        son_[j] = i;
        parent_[i] = parent_[i + 1] = j;
    }
    freq_[NODES] = 0xFFFF; // a guard above every count
    // The zero is what ends the climb in update().
    parent_[ROOT] = 0;
}

// The leaves with halved counts, then the inner nodes again, each put where
// its count keeps the table sorted.
void Model::rebuild() {
    int j = 0;
    for (int i = 0; i < NODES; ++i)
        if (son_[i] >= NODES) {
            // Rounding up keeps a count of 1 at 1, so no leaf drops to zero.
            freq_[j] = (freq_[i] + 1) / 2;
            son_[j] = son_[i];
            ++j;
        }
    for (int i = 0, n = SYMBOLS; n < NODES; i += 2, ++n) {
        const std::uint32_t f = freq_[i] + freq_[i + 1];
        int k = n - 1;
        while (f < freq_[k]) --k;
        // The node lands above both its children, because its count, their sum, exceeds either of
        // theirs.
        ++k;
        std::copy_backward(freq_.begin() + k, freq_.begin() + n, freq_.begin() + n + 1);
        std::copy_backward(son_.begin() + k, son_.begin() + n, son_.begin() + n + 1);
        freq_[k] = f;
        son_[k] = i;
    }
    for (int i = 0; i < NODES; ++i) {
        const int k = son_[i];
        parent_[k] = i;
        if (k < NODES) parent_[k + 1] = i;
    }
}

void Model::update(int symbol) {
    // The root gains one per symbol, so from 314 the first halving comes after 32454 updates.
    if (freq_[ROOT] == MAX_FREQ) rebuild();
    int c = parent_[symbol + NODES];
    do {
        const std::uint32_t k = ++freq_[c];
        // A node whose count passes the next one's swaps with the last node
        // of a lower count, children and all.
        int l = c + 1;
        if (k > freq_[l]) {
            while (k > freq_[++l]) {
            }
            --l;
            freq_[c] = freq_[l];
            freq_[l] = k;
            const int i = son_[c];
            // Only the subtrees trade places; slots c and l keep their own parents, so the climb
            // goes on from l. With counts 3 3 3 5, raising the first gives 3 3 4 5.
            parent_[i] = l;
            if (i < NODES) parent_[i + 1] = l;
            const int j = son_[l];
            son_[l] = i;
            parent_[j] = c;
            if (j < NODES) parent_[j + 1] = c;
            son_[c] = j;
            c = l;
        }
    } while ((c = parent_[c]) != 0);
}

void Model::path(int symbol, std::vector<bool>& bits) const {
    bits.clear();
    // A node at an odd place is the second child of its parent.
    for (int k = parent_[symbol + NODES]; k != ROOT; k = parent_[k]) bits.push_back((k & 1) != 0);
    std::reverse(bits.begin(), bits.end());
}

const std::array<PositionCode, 64>& position_codes() {
    // A canonical code: one of 3 bits, 3 of 4, 8 of 5, 12 of 6, 24 of 7
    // and 16 of 8, in order of their values.
    static const std::array<PositionCode, 64> codes = [] {
        std::array<PositionCode, 64> out{};
        constexpr std::pair<int, int> lengths[] = {{3, 1},  {4, 3},  {5, 8},
                                                   {6, 12}, {7, 24}, {8, 16}};
        unsigned code = 0;
        int previous = 3;
        std::size_t i = 0;
        for (const auto& [length, count] : lengths) {
            // A longer length appends zero bits: after the 3-bit 000 the next value, 1, becomes
            // 0010, stored left-aligned as 20h.
            code <<= length - previous;
            previous = length;
            for (int n = 0; n < count; ++n, ++code, ++i)
                out[i] = PositionCode{static_cast<std::uint8_t>(length),
                                      static_cast<std::uint8_t>(code << (8 - length))};
        }
        return out;
    }();
    return codes;
}

namespace {

class Bits {
  public:
    explicit Bits(std::span<const std::uint8_t> in) : in_(in) {}
    // False once the input has run out.
    bool next(int& bit) {
        if (at_ >= in_.size() * 8) return false;
        bit = (in_[at_ / 8] >> (7 - at_ % 8)) & 1;
        ++at_;
        return true;
    }
    bool next(int n, unsigned& value) {
        value = 0;
        for (int bit = 0; n > 0; --n) {
            if (!next(bit)) return false;
            value = value << 1 | static_cast<unsigned>(bit);
        }
        return true;
    }

  private:
    std::span<const std::uint8_t> in_;
    std::size_t at_ = 0;
};

// The code is complete, so each byte value begins with exactly one code: 25h begins with 0010 and
// gives upper 1, length 4.
struct PositionTable {
    std::array<std::uint8_t, 256> upper{}, length{};
    PositionTable() {
        const auto& codes = position_codes();
        for (unsigned b = 0; b < 256; ++b)
            for (std::size_t i = 0; i < codes.size(); ++i) {
                const int shift = 8 - codes[i].length;
                if ((b >> shift) == static_cast<unsigned>(codes[i].code >> shift)) {
                    upper[b] = static_cast<std::uint8_t>(i);
                    length[b] = codes[i].length;
                    break;
                }
            }
    }
};

bool symbol(Bits& in, Model& model, int& out) {
    int node = model.child(ROOT);
    while (node < NODES) {
        int bit = 0;
        if (!in.next(bit)) return false;
        node = model.child(node + bit);
    }
    out = node - NODES;
    model.update(out);
    return true;
}

bool distance(Bits& in, unsigned& out) {
    static const PositionTable table;
    unsigned first = 0, rest = 0;
    if (!in.next(8, first)) return false;
    // The first 8 bits hold the code and the start of the lower six bits.
    const int more = table.length[first] - 2;
    if (!in.next(more, rest)) return false;
    // For 25h followed by the bits 10, the 4-bit code leaves 0101, the two further bits make
    // 010110 = 22, and the distance is 1 * 64 + 22 = 86.
    const unsigned low = ((first << more) | rest) & 0x3F;
    out = static_cast<unsigned>(table.upper[first]) << 6 | low;
    return true;
}

} // namespace

bool decode(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out, std::size_t limit) {
    Bits bits(in);
    Model model;
    std::array<std::uint8_t, RING> ring;
    ring.fill(' ');
    unsigned r = RING - LONGEST;
    const auto put = [&](std::uint8_t b) {
        out.push_back(b);
        ring[r] = b;
        r = (r + 1) % RING;
    };
    for (;;) {
        int c = 0;
        if (!symbol(bits, model, c)) return true;
        if (c < 256) {
            if (out.size() >= limit) return false;
            put(static_cast<std::uint8_t>(c));
            continue;
        }
        unsigned d = 0;
        if (!distance(bits, d)) return true;
        // Distance 0 is the byte just written. A negative difference wraps correctly, since RING
        // divides 2^32.
        const unsigned from = (r - d - 1) % RING;
        // Symbol 256 gives 3 and symbol 313 gives 60.
        const int n = c - 255 + THRESHOLD;
        if (out.size() + static_cast<std::size_t>(n) > limit) return false;
        // Copying through put() byte by byte lets a match overlap its own output: distance 0 and
        // length 5 repeat the last byte five times.
        for (int k = 0; k < n; ++k) put(ring[(from + static_cast<unsigned>(k)) % RING]);
    }
}

} // namespace machine::fat::lzhuf
