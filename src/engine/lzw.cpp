#include "engine/lzw.hpp"

#include "platform/rtl.hpp"

#include <cstring>

namespace {

// References between entries are table indices, so the whole table stays in
// the first-level cache while strings are walked. Records of eight bytes let
// each step of the walk address its entry with one scaled index; at six bytes
// the extra multiply lies on the walk's chain of dependent loads.
using EntryRef = std::uint16_t;
constexpr EntryRef NO_ENTRY = 0xFFFF;

struct alignas(8) LzwEntry {
    EntryRef parent; // this entry's string without its last character
    EntryRef link;   // the next entry to write while a string is emitted
    std::uint8_t ch; // the last character of the string
};

constexpr int LITERALS = 256;
constexpr EntryRef SCRATCH = LZW_MAX_CODES;
constexpr std::uint16_t MIN_WIDTH = 9;
constexpr std::uint16_t MAX_WIDTH = 12;

// Codes 0 to 4095, then the scratch entry for code = next_code.
LzwEntry* table = nullptr;

std::uint32_t bit_buffer = 0;
std::uint16_t bit_count = 0;
std::uint16_t code_width = MIN_WIDTH;
std::uint16_t width_limit = 512;
std::uint16_t code_mask = 511;
std::uint16_t next_code = CODE_FIRST_FREE;
std::uint16_t prev_code = 0;
std::uint16_t first_char = 0;
ByteSink* hooked_sink = nullptr;
ByteSink downstream = nullptr;

void restart_widths() {
    code_width = MIN_WIDTH;
    width_limit = 512;
    code_mask = 511;
    next_code = CODE_FIRST_FREE;
}

void fail() {
    lzw_failed = 1;
    lzw_unhook();
}

// Adds byte to the bit buffer; true and the code when one is complete.
inline bool take_code(std::uint16_t byte, std::uint16_t& code) {
    bit_buffer |= static_cast<std::uint32_t>(byte) << bit_count;
    bit_count = static_cast<std::uint16_t>(bit_count + 8);
    if (bit_count < code_width) return false;
    code = static_cast<std::uint16_t>(bit_buffer & 0xFFFF) & code_mask;
    bit_buffer >>= code_width;
    bit_count = static_cast<std::uint16_t>(bit_count - code_width);
    return true;
}

// After a code's string is written: the previous string plus this one's
// first character becomes the next entry, then the width may grow.
inline void add_entry(std::uint16_t code) {
    if (next_code < LZW_MAX_CODES) {
        LzwEntry& added = table[next_code];
        added.ch = static_cast<std::uint8_t>(first_char);
        added.parent = prev_code;
        ++next_code;
    }
    prev_code = code;
    if (next_code >= width_limit && code_width < MAX_WIDTH) {
        ++code_width;
        code_mask = static_cast<std::uint16_t>((1U << code_width) - 1);
        width_limit = static_cast<std::uint16_t>(width_limit * 2);
    }
}

} // namespace

std::uint16_t lzw_failed = 0;

std::uint16_t lzw_reserve_table() {
    if (table != nullptr) return 1;
    const std::uint32_t bytes = (LZW_MAX_CODES + 1) * sizeof(LzwEntry);
    void* block = rt_farmalloc(bytes);
    if (block == nullptr) return 0;
    // Stale entries are reached only through parent chains; keep them defined.
    std::memset(block, 0, bytes);
    table = static_cast<LzwEntry*>(block);
    return 1;
}

std::uint16_t lzw_begin(ByteSink* hooked) {
    if (lzw_reserve_table() == 0) return 0;
    table[SCRATCH].link = NO_ENTRY;
    for (int code = 0; code < LITERALS; ++code) table[code].ch = static_cast<std::uint8_t>(code);
    bit_buffer = 0;
    bit_count = 0;
    restart_widths();
    lzw_failed = 0;
    hooked_sink = hooked;
    downstream = *hooked;
    *hooked = lzw_push;
    return 1;
}

void lzw_unhook() {
    if (hooked_sink == nullptr) return;
    *hooked_sink = downstream;
    hooked_sink = nullptr;
}

bool lzw_hooked() {
    return hooked_sink != nullptr;
}

std::int16_t lzw_push_first(std::uint16_t byte) {
    std::uint16_t code;
    if (!take_code(byte, code)) return static_cast<std::int16_t>(byte);
    if (code >= LITERALS) {
        fail();
        return -1;
    }
    prev_code = code;
    const std::int16_t result = downstream(code);
    first_char = code;
    *hooked_sink = lzw_push;
    return result;
}

std::int16_t lzw_push(std::uint16_t byte) {
    std::uint16_t code;
    if (!take_code(byte, code)) return static_cast<std::int16_t>(byte);
    if (code == CODE_END) {
        lzw_unhook();
        return static_cast<std::int16_t>(byte);
    }
    if (code == CODE_CLEAR) {
        restart_widths();
        *hooked_sink = lzw_push_first;
        return static_cast<std::int16_t>(byte);
    }
    if (code > next_code) {
        fail();
        return -1;
    }

    std::int16_t result = static_cast<std::int16_t>(byte);
    LzwEntry* const t = table;
    if (code < LITERALS) {
        // A literal is its own one-character string: no walk needed.
        first_char = code;
        if (downstream(code) == -1) result = -1;
        add_entry(code);
        return result;
    }
    EntryRef entry;
    if (code == next_code) {
        entry = prev_code;
        t[SCRATCH].ch = static_cast<std::uint8_t>(first_char);
        t[entry].link = SCRATCH;
    } else {
        entry = code;
        t[entry].link = NO_ENTRY;
    }

    // Turn the parent chain into a forward chain of links. A chain can only
    // be longer than the table when entries left from an earlier stream form
    // a loop (a stream that did not start with a clear code): invalid.
    int steps = 0;
    while (entry >= LITERALS) {
        if (++steps > LZW_MAX_CODES) {
            fail();
            return -1;
        }
        const EntryRef parent = t[entry].parent;
        t[parent].link = entry;
        entry = parent;
    }
    first_char = t[entry].ch;

    // A local copy: the compiler need not reload the routine after each call.
    const ByteSink out = downstream;
    for (; entry != NO_ENTRY; entry = t[entry].link) {
        if (out(t[entry].ch) == -1) {
            result = -1;
            break;
        }
    }

    add_entry(code);
    return result;
}
