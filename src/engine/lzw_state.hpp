// The decoder's state, shared by its routines: the code state, where it is
// hooked, where its bytes go, and the links of the linked table's walk.
#pragma once

#include "engine/byte_sink.hpp"
#include "engine/lzw.hpp"
#include "engine/lzw_table.hpp"

#include <cstdint>

namespace lzw_state {

using lzw_table::EntryRef;

constexpr EntryRef NO_ENTRY = 0xFFFF;
constexpr std::uint32_t MIN_WIDTH = 9;
constexpr std::uint32_t MAX_WIDTH = 12;
// The width limit once codes are 12 bits wide: next_code never reaches it.
constexpr std::uint32_t NEVER_WIDER = 2 * LZW_MAX_CODES;

// Word-sized fields: the decoding loop keeps a copy in registers.
struct State {
    std::uint32_t bit_buffer = 0;
    std::uint32_t bit_count = 0;
    std::uint32_t code_width = MIN_WIDTH;
    std::uint32_t width_limit = 512;
    std::uint32_t code_mask = 511;
    std::uint32_t next_code = CODE_FIRST_FREE;
    std::uint32_t prev_code = 0;
    std::uint32_t first_char = 0;
};
inline State state;

// Set when a stream that did not start with a clear code adds an entry to a
// string left from an earlier stream: such strings change as the entries
// they pass through are added again, so until the next clear every string
// is walked through the linked table, as the stream defines it, and the
// string records (which hold each string as it was when added) stand aside.
inline bool walk_links = false;

inline ByteSink* hooked_sink = nullptr;
inline ByteSink downstream = nullptr;

inline const SinkBuffer* direct = nullptr;
inline bool direct_now = false; // downstream is direct->put

// The links for writing a string of the linked table out by walking it, in
// records of eight bytes that let each step of the walk address its entry
// with one scaled index: the block allocated at start-up.
struct alignas(8) LinkRecord {
    EntryRef link; // the next entry to write while a string is emitted
};
inline LinkRecord* links = nullptr;

inline void restart_widths(State& s) {
    s.code_width = MIN_WIDTH;
    s.width_limit = 512;
    s.code_mask = 511;
    s.next_code = CODE_FIRST_FREE;
}

inline void fail() {
    lzw_failed = 1;
    lzw_unhook();
}

// Leaves the hooked variable holding the routine of the state reached.
inline void set_routine(bool after_clear) {
    if (hooked_sink != nullptr) *hooked_sink = after_clear ? lzw_push_first : lzw_push;
}

} // namespace lzw_state
