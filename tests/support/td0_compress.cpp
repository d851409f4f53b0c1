/*
 * Keeps the 12-byte header of a plain file uncompressed, with a new signature and checksum, and
 * codes all that follows as one bit stream. Each step writes a literal or a match length as an
 * adaptive Huffman symbol, and after a length also the distance. The model changes with each
 * symbol, so encoder and decoder must update it in the same order.
 */
#include "support/td0_compress.hpp"

#include "machine/fat/lzss_huffman.hpp"
#include "machine/fat/td0_reader.hpp"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

namespace tl5test {

namespace {

namespace lz = machine::fat::lzhuf;

class BitWriter {
  public:
    // Bytes fill from the top bit down: 1, 0, 1 gives A0h. Unused bits of the last byte stay 0.
    void put(bool bit) {
        if (used_ == 0) out_.push_back(0);
        if (bit) out_.back() = static_cast<std::uint8_t>(out_.back() | (0x80 >> used_));
        used_ = (used_ + 1) % 8;
    }
    void put(unsigned value, int bits) {
        for (int i = bits - 1; i >= 0; --i) put(((value >> i) & 1) != 0);
    }
    std::vector<std::uint8_t> take() { return std::move(out_); }

  private:
    std::vector<std::uint8_t> out_;
    int used_ = 0;
};

void symbol(BitWriter& w, lz::Model& m, int c) {
    std::vector<bool> path;
    // The path is taken before the update, because the decoder must read this symbol with the
    // model as it stood beforehand.
    m.path(c, path);
    for (const bool b : path) w.put(b);
    m.update(c);
}

void distance(BitWriter& w, unsigned d) {
    const lz::PositionCode code = lz::position_codes()[d >> 6];
    // Codes are stored left-aligned in 8 bits, so a 3-bit code held as 20h is put as 001. For d =
    // 200 the table entry is 3, and the low six bits, 8, follow uncoded.
    w.put(code.code >> (8 - code.length), code.length);
    w.put(d & 0x3F, 6);
}

// Greedy matches of 3 to 60 bytes found through chains of 3-byte hashes,
// no further back than the decoder's ring still holds.
std::vector<std::uint8_t> encode(const std::vector<std::uint8_t>& in) {
    BitWriter w;
    lz::Model m;
    std::unordered_map<std::uint32_t, std::vector<std::size_t>> chains;
    const auto key = [&](std::size_t i) {
        return std::uint32_t{in[i]} | std::uint32_t{in[i + 1]} << 8 |
               std::uint32_t{in[i + 2]} << 16;
    };
    for (std::size_t i = 0; i < in.size();) {
        std::size_t best = 0, from = 0;
        if (i + 3 <= in.size()) {
            auto& chain = chains[key(i)];
            for (auto it = chain.rbegin(); it != chain.rend() && it - chain.rbegin() < 64; ++it) {
                // The chain is walked from the newest position back, so once one is out of reach
                // the rest are too.
                if (i - *it >= lz::RING - 1) break;
                std::size_t n = 0;
                // A match may run past i into the bytes it codes itself: ten equal bytes become
                // one literal and a match of nine with distance value 0.
                while (n < static_cast<std::size_t>(lz::LONGEST) && i + n < in.size() &&
                       in[*it + n] == in[i + n])
                    ++n;
                if (n > best) best = n, from = *it;
            }
        }
        const std::size_t step = best > static_cast<std::size_t>(lz::THRESHOLD) ? best : 1;
        if (step == 1)
            symbol(w, m, in[i]);
        else {
            // The shortest match, THRESHOLD + 1 bytes, becomes symbol 256, right after the
            // literals 0 to 255.
            symbol(w, m, static_cast<int>(255 - lz::THRESHOLD + step));
            distance(w, static_cast<unsigned>(i - from - 1));
        }
        // Positions inside a match are entered as well, so that later matches can start there.
        for (std::size_t k = 0; k < step; ++k, ++i)
            if (i + 3 <= in.size()) chains[key(i)].push_back(i);
    }
    return w.take();
}

} // namespace

std::vector<std::uint8_t> td0_advanced(const std::vector<std::uint8_t>& plain) {
    if (plain.size() < 12 || plain[0] != 'T' || plain[1] != 'D')
        throw std::invalid_argument("not a plain Teledisk file");
    std::vector<std::uint8_t> out(plain.begin(), plain.begin() + 12);
    out[0] = 't';
    out[1] = 'd';
    // The checksum covers the new signature, so the letters must be changed first.
    const std::uint16_t crc = machine::fat::td0_crc(std::span(out.data(), 10));
    out[10] = static_cast<std::uint8_t>(crc);
    out[11] = static_cast<std::uint8_t>(crc >> 8);
    const std::vector<std::uint8_t> body =
        encode(std::vector<std::uint8_t>(plain.begin() + 12, plain.end()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

} // namespace tl5test
