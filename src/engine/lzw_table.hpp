// The decoder's table: for every code, its string kept whole (its length,
// its tail, which holds the last one to eight characters, and a reference
// to the code whose string is all that comes before the tail), and the
// entry of the linked table the code stream defines (the string without
// its last character, and that character). A string is written backwards,
// one eight-byte copy per step, so a long string costs one load per eight
// characters instead of one per character.
//
// Fields are kept apart, each in an array of its own, so that adding an
// entry stores the values as they are, with no work to pack them; and what
// a field would repeat is read from the others instead: the first
// character of a string that fits its tail is the tail's first, a two-
// character string's parent is its first character, and the last
// character of a string is in its tail at its length less one modulo
// eight.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace lzw_table {

using EntryRef = std::uint16_t;
constexpr std::size_t TAIL = 8;
constexpr int CODES = 4096;
constexpr unsigned LITERALS = 256;
// Entry 4096: the linked table's scratch entry, for a code equal to next_code.
constexpr EntryRef SCRATCH = CODES;

struct Table {
    std::uint8_t tail[CODES + 1][TAIL];
    std::uint16_t last[CODES + 1]; // the length less one
    EntryRef head[CODES + 1];      // the string before the tail; only when longer than it
    EntryRef parent[CODES + 1];    // only for strings of three characters or more
    std::uint8_t first[CODES + 1]; // only for strings longer than the tail
};

// Static, as all the decoder's state: decoding a file allocates nothing.
inline Table table;

// The tail as one word, character i in bits 8i to 8i + 7.
inline std::uint64_t tail_of(unsigned code) {
    std::uint64_t tail;
    std::memcpy(&tail, table.tail[code], TAIL);
    if constexpr (std::endian::native == std::endian::big) tail = __builtin_bswap64(tail);
    return tail;
}

inline void set_tail(unsigned code, std::uint64_t tail) {
    if constexpr (std::endian::native == std::endian::big) tail = __builtin_bswap64(tail);
    std::memcpy(table.tail[code], &tail, TAIL);
}

inline unsigned first_of(std::size_t code) {
    return table.last[code] < TAIL ? table.tail[code][0] : table.first[code];
}

inline unsigned ch_of(unsigned code) {
    return table.tail[code][table.last[code] % TAIL];
}

inline unsigned parent_of(unsigned code) {
    return table.last[code] == 1 ? table.tail[code][0] : table.parent[code];
}

inline void set_literal(EntryRef code) {
    table.last[code] = 0;
    table.tail[code][0] = static_cast<std::uint8_t>(code);
}

// The length the clear and end codes take: longer than any room a string is
// written into (see ROOM_WINDOW), so that the test of room sends them on.
constexpr std::uint16_t NO_STRING = 0xFFFF;
// The most room a string is written into at once.
constexpr std::size_t ROOM_WINDOW = 32768;

inline void set_controls() {
    table.last[LITERALS] = NO_STRING;
    table.last[LITERALS + 1] = NO_STRING;
}

// The linked table's fields alone, while the string records stand aside: as
// a string of one character, ch, so that ch_of gives it back.
inline void set_link_fields(unsigned at, unsigned parent, unsigned ch) {
    table.last[at] = 0;
    table.tail[at][0] = static_cast<std::uint8_t>(ch);
    table.parent[at] = static_cast<EntryRef>(parent);
}

// For a character at place i of a tail: the places before it, kept, and the
// factor that moves the character there (tables rather than shifts by a
// count: a variable shift ties up one register on this processor family).
constexpr std::uint64_t KEEP[TAIL] = {0,          0xFF,         0xFFFF,         0xFFFFFF,
                                      0xFFFFFFFF, 0xFFFFFFFFFF, 0xFFFFFFFFFFFF, 0xFFFFFFFFFFFFFF};
constexpr std::uint64_t PLACE[TAIL] = {1ULL,       1ULL << 8,  1ULL << 16, 1ULL << 24,
                                       1ULL << 32, 1ULL << 40, 1ULL << 48, 1ULL << 56};

// The entry at: the string of prev (its length less one is prev_last, its
// first character first) followed by ch. Without a branch: a literal's
// records read as any string's, and the bytes of a tail past its string's
// end are never written out. The tail is formed in a register and stored
// at once, so that a load of it soon after (the next code may well be this
// entry) takes the stored value straight from the store.
inline void add(std::size_t at, std::size_t prev, unsigned prev_last, unsigned first, unsigned ch) {
    const unsigned last = prev_last + 1;
    const unsigned in_tail = last % TAIL;
    table.last[at] = static_cast<std::uint16_t>(last);
    table.head[at] = in_tail != 0 ? table.head[prev] : static_cast<EntryRef>(prev);
    table.parent[at] = static_cast<EntryRef>(prev);
    table.first[at] = static_cast<std::uint8_t>(first);
    set_tail(at, (tail_of(prev) & KEEP[in_tail]) | ch * PLACE[in_tail]);
}

// Every entry a clear or a new stream will add is first taken to be a pair:
// its length is then stored only when it is longer.
inline void expect_pairs() {
    std::fill(std::begin(table.last) + LITERALS + 2, std::end(table.last), std::uint16_t{1});
}

// The entry at: the literal prev followed by ch, with no record of prev read.
// Its length is the one expect_pairs left.
inline void add_pair(std::size_t at, std::size_t prev, std::size_t ch) {
    table.tail[at][0] = static_cast<std::uint8_t>(prev);
    table.tail[at][1] = static_cast<std::uint8_t>(ch);
}

// Writes the string of code (its length less one is last) to out. Up to
// seven bytes past the string's end are written too: out needs room for
// (last rounded down to a multiple of eight) + 8 bytes.
inline void write(std::uint8_t* out, std::size_t code, unsigned last) {
    std::uint8_t* at = out + (last & ~(TAIL - 1));
    for (;;) {
        std::memcpy(at, table.tail[code], TAIL);
        if (at == out) return;
        at -= TAIL;
        code = table.head[code];
    }
}

} // namespace lzw_table
