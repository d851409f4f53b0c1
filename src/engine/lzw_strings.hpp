// The decoder's string tables: every code's string kept as its length, its
// first character and its tail (the last one to eight characters, in an
// eight-byte record), with a reference to the code whose string is all that
// comes before the tail. A string is written backwards, one eight-byte copy
// per step, so a long string costs one load per eight characters instead of
// one per character.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace lzw_strings {

using EntryRef = std::uint16_t;
constexpr std::size_t TAIL = 8;
constexpr int CODES = 4096;
constexpr unsigned LITERALS = 256;

struct Strings {
    std::uint8_t tail[CODES][TAIL];
    EntryRef head[CODES];      // the string before the tail; only when longer than the tail
    std::uint16_t last[CODES]; // the length less one
    std::uint8_t first[CODES];
    // The linked table, as the code stream defines every entry (entry 4096
    // is a scratch entry): the string without its last character, and that
    // character. Kept here so that one base address serves the decoding loop.
    EntryRef parent[CODES + 1];
    std::uint8_t ch[CODES + 1];
};

// Static, as all the decoder's state: decoding a file allocates nothing.
inline Strings strings;

inline void set_literal(EntryRef code) {
    strings.last[code] = 0;
    strings.first[code] = static_cast<std::uint8_t>(code);
    strings.tail[code][0] = static_cast<std::uint8_t>(code);
}

// The entry at: the string of prev followed by ch, the first character of
// prev's string being first. Without a branch: a literal's records read as
// any string's, and the bytes of a tail past its string's end are never
// written out. The tail is formed in a register and stored at once, so a
// load of it soon after (the next code may well be this entry) takes the
// stored value straight from the store.
inline void add(unsigned at, unsigned prev, std::uint8_t first, std::uint8_t ch) {
    const unsigned last = strings.last[prev] + 1U;
    const unsigned in_tail = last % TAIL;
    strings.last[at] = static_cast<std::uint16_t>(last);
    strings.first[at] = first;
    strings.head[at] = in_tail != 0 ? strings.head[prev] : static_cast<EntryRef>(prev);
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t tail;
        std::memcpy(&tail, strings.tail[prev], TAIL);
        const unsigned shift = 8 * in_tail;
        tail = (tail & ((std::uint64_t{1} << shift) - 1)) | std::uint64_t{ch} << shift;
        std::memcpy(strings.tail[at], &tail, TAIL);
    } else {
        std::memcpy(strings.tail[at], strings.tail[prev], TAIL);
        strings.tail[at][in_tail] = ch;
    }
}

// The entry at: the literal prev followed by ch, with no record of prev read.
inline void add_pair(unsigned at, unsigned prev, std::uint8_t ch) {
    strings.last[at] = 1;
    strings.first[at] = static_cast<std::uint8_t>(prev);
    strings.tail[at][0] = static_cast<std::uint8_t>(prev);
    strings.tail[at][1] = ch;
}

// Writes the string of code (its length less one is last) to out. Up to
// seven bytes past the string's end are written too: out needs room for
// (last rounded down to a multiple of eight) + 8 bytes.
inline void write(std::uint8_t* out, unsigned code, unsigned last) {
    std::uint8_t* at = out + (last & ~(TAIL - 1));
    for (;;) {
        std::memcpy(at, strings.tail[code], TAIL);
        if (at == out) return;
        at -= TAIL;
        code = strings.head[code];
    }
}

} // namespace lzw_strings
