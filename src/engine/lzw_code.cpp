#include "engine/lzw_code.hpp"

#include "engine/lzw_table.hpp"

#include <algorithm>
#include <cstring>

namespace lzw_code {

namespace {

using lzw_room::Room;
using lzw_state::State;
using lzw_table::EntryRef;
using lzw_table::TAIL;
using namespace lzw_state;

// Gives a decoded string to downstream a byte at a time; -1 drops the rest.
std::int16_t put_each(const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (downstream(bytes[i]) == -1) return -1;
    return 0;
}

std::uint8_t spill[LZW_MAX_CODES + TAIL];

// Writes the string of code (in the string records) out; -1 when downstream
// failed on it. What fits into the direct sink's room goes there, the rest
// through its put, whose first byte empties the sink's buffer.
[[gnu::always_inline]] inline std::int16_t emit(Room& room, EntryRef code) {
    const unsigned last = lzw_table::table.last[code];
    if (lzw_room::room_for(room, (last & ~(TAIL - 1)) + TAIL)) {
        lzw_table::write(room.next, code, last);
        room.next += last + 1;
        return 0;
    }
    lzw_table::write(spill, code, last);
    std::size_t placed = 0;
    if (direct_now) {
        lzw_room::ask_room(room);
        placed = std::min<std::size_t>(last + 1, static_cast<std::size_t>(room.end - room.next));
        if (placed != 0) std::memcpy(room.next, spill, placed);
        room.next += placed;
        lzw_room::close_room(room);
    }
    return put_each(spill + placed, last + 1 - placed);
}

// The new entry: the previous string followed by the first character of
// this one; only in the linked table while the string records stand aside.
// Called while first_char is still the previous string's.
[[gnu::always_inline]] inline void add_entry(State& s, unsigned ch) {
    if (s.next_code >= LZW_MAX_CODES) return;
    if (walk_links)
        lzw_table::set_link_fields(s.next_code, s.prev_code, ch);
    else
        lzw_table::add(s.next_code, s.prev_code, lzw_table::table.last[s.prev_code], s.first_char,
                       ch);
    ++s.next_code;
}

inline void widen(State& s) {
    if (s.next_code >= s.width_limit) {
        ++s.code_width;
        s.code_mask = (1U << s.code_width) - 1;
        s.width_limit = s.code_width < MAX_WIDTH ? s.width_limit * 2 : NEVER_WIDER;
    }
}

// A code below or at next_code decoded by walking the linked table: the
// parent chain turned into a chain of links, then written from its first
// character. -1 when downstream failed, -2 on a parent loop.
// Works on the decoder's own state, so the callers' copy never leaves registers.
[[gnu::noinline]] int walk_code(std::uint32_t code) {
    State& s = state;
    LinkRecord* const t = links;
    EntryRef entry;
    if (code == s.next_code) {
        entry = static_cast<EntryRef>(s.prev_code);
        lzw_table::set_link_fields(lzw_table::SCRATCH, 0, s.first_char);
        t[entry].link = lzw_table::SCRATCH;
    } else {
        entry = static_cast<EntryRef>(code);
        t[entry].link = NO_ENTRY;
    }
    // A chain longer than the table is a loop among leftover entries.
    int steps = 0;
    while (entry >= lzw_table::LITERALS) {
        if (++steps > LZW_MAX_CODES) return -2;
        const auto parent = static_cast<EntryRef>(lzw_table::parent_of(entry));
        t[parent].link = entry;
        entry = parent;
    }
    s.first_char = lzw_table::ch_of(entry);
    int result = 0;
    for (; entry != NO_ENTRY; entry = t[entry].link) {
        if (downstream(static_cast<std::uint16_t>(lzw_table::ch_of(entry))) == -1) {
            result = -1;
            break;
        }
    }
    add_entry(s, s.first_char);
    return result;
}

// One complete code right after a clear: a literal, or the stream fails.
[[gnu::always_inline]] inline Next first_code(State& s, Room& room, std::uint32_t code,
                                              std::int16_t& result) {
    if (code >= lzw_table::LITERALS) {
        lzw_room::close_room(room);
        fail();
        result = -1;
        return Next::Stop;
    }
    s.prev_code = code;
    s.first_char = code;
    if (lzw_room::room_for(room, 1)) {
        *room.next++ = static_cast<std::uint8_t>(code);
        result = static_cast<std::int16_t>(code);
        return Next::Go;
    }
    result = downstream(static_cast<std::uint16_t>(code));
    return result == -1 ? Next::Stop : Next::Go;
}

// One complete code in the general state; result is the push's result, b
// or -1. after_clear is set on a clear code.
[[gnu::always_inline]] inline Next general_code(State& s, Room& room, std::uint32_t code,
                                                std::uint32_t b, std::int16_t& result,
                                                bool& after_clear) {
    result = static_cast<std::int16_t>(b);
    if (code == CODE_END) {
        lzw_room::close_room(room);
        lzw_unhook();
        return Next::Stop;
    }
    if (code == CODE_CLEAR) {
        restart_widths(s);
        lzw_table::expect_pairs();
        walk_links = false;
        after_clear = true;
        return Next::Go;
    }
    if (code > s.next_code) {
        lzw_room::close_room(room);
        fail();
        result = -1;
        return Next::Stop;
    }
    std::int16_t written = 0;
    if (walk_links) {
        lzw_room::close_room(room);
        state = s;
        const int walked = walk_code(code);
        s = state;
        if (walked == -2) {
            fail();
            result = -1;
            return Next::Stop;
        }
        written = static_cast<std::int16_t>(walked);
    } else if (code < lzw_table::LITERALS) {
        // A literal is its own one-character string.
        add_entry(s, code);
        s.first_char = code;
        if (lzw_room::room_for(room, 1))
            *room.next++ = static_cast<std::uint8_t>(code);
        else
            written = downstream(static_cast<std::uint16_t>(code));
    } else {
        // For code = next_code the entry added first is the string written.
        const unsigned ch = code == s.next_code ? s.first_char : lzw_table::first_of(code);
        add_entry(s, ch);
        s.first_char = lzw_table::first_of(code);
        written = emit(room, static_cast<EntryRef>(code));
    }
    s.prev_code = code;
    widen(s);
    if (written == -1) {
        result = -1;
        return Next::Stop;
    }
    return Next::Go;
}

// One complete code in either state.
[[gnu::always_inline]] inline Next take(State& s, Room& room, std::uint32_t code, std::uint32_t b,
                                        std::int16_t& result, bool& after_clear) {
    if (after_clear) {
        after_clear = false;
        return first_code(s, room, code, result);
    }
    return general_code(s, room, code, b, result, after_clear);
}

} // namespace

// Both work on a copy of the state, read and written whole: the loop's
// copy then never leaves registers, and the copy is read back from the
// stores of the same size that wrote it.
Next take_code(Room& room, std::uint32_t code, std::uint32_t b, std::int16_t& result,
               bool& after_clear) {
    State s = state;
    const Next step = take(s, room, code, b, result, after_clear);
    state = s;
    return step;
}

namespace {

// One pushed byte: at most one code completes, since a code has 9 bits or more.
std::int16_t push_one(std::uint32_t b, bool after_clear) {
    State s = state;
    s.bit_buffer |= b << s.bit_count;
    s.bit_count += 8;
    if (s.bit_count < s.code_width) {
        state = s;
        return static_cast<std::int16_t>(b);
    }
    const std::uint32_t code = s.bit_buffer & s.code_mask;
    s.bit_buffer >>= s.code_width;
    s.bit_count -= s.code_width;
    Room room;
    std::int16_t result = 0;
    take(s, room, code, b, result, after_clear);
    lzw_room::close_room(room);
    state = s;
    set_routine(after_clear);
    return result;
}

} // namespace

} // namespace lzw_code

// The byte-wise routines beside the code they run, so that each push is one
// call.
std::int16_t lzw_push_first(std::uint16_t byte) {
    return lzw_code::push_one(byte & 0xFF, true);
}

std::int16_t lzw_push(std::uint16_t byte) {
    return lzw_code::push_one(byte & 0xFF, false);
}
