// Reads a code stream back into its codes, with the widths a GIF-style
// decoder uses, to look at the shape of what the packer writes.
#pragma once

#include <cstdint>
#include <vector>

struct ReadCodes {
    std::vector<std::uint16_t> codes; // up to and including the end code
    bool ended = false;
    std::uint64_t bits = 0; // bits the codes take
};

inline ReadCodes read_codes(const std::vector<std::uint8_t>& stream) {
    ReadCodes r;
    std::uint32_t acc = 0;
    int bits = 0, width = 9, next = 258;
    bool after_clear = false;
    for (std::uint8_t b : stream) {
        acc |= static_cast<std::uint32_t>(b) << bits;
        bits += 8;
        if (bits < width) continue;
        const auto code = static_cast<std::uint16_t>(acc & ((1U << width) - 1));
        acc >>= width;
        bits -= width;
        r.codes.push_back(code);
        r.bits += width;
        if (code == 257) {
            r.ended = true;
            return r;
        }
        if (code == 256) {
            width = 9;
            next = 258;
            after_clear = true;
            continue;
        }
        if (!after_clear && next < 4096) ++next;
        after_clear = false;
        if (next >= (1 << width) && width < 12) ++width;
    }
    return r;
}
