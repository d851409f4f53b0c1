#include "engine/lzw.hpp"

#include "engine/lzw_strings.hpp"
#include "platform/rtl_misc.hpp"

#include <cstring>

namespace {

using lzw_strings::EntryRef;
using lzw_strings::strings;
using lzw_strings::TAIL;

constexpr EntryRef NO_ENTRY = 0xFFFF;
constexpr int LITERALS = 256;
constexpr EntryRef SCRATCH = LZW_MAX_CODES;
constexpr std::uint16_t MIN_WIDTH = 9;
constexpr std::uint16_t MAX_WIDTH = 12;
// The width limit once codes are 12 bits wide: next_code never reaches it.
constexpr std::uint32_t NEVER_WIDER = 2 * LZW_MAX_CODES;

// The linked table: every entry's parent and last character, as the code
// stream defines them (entry 4096 is the scratch entry for code =
// next_code), and a link per entry for writing a string out by walking it.
// Parents and characters are static like the string tables, beside which
// the decoding loop stores them; the links, in records of eight bytes that
// let each step of the walk address its entry with one scaled index, are the
// block allocated at start-up.
struct Linked {
    EntryRef parent[LZW_MAX_CODES + 1]; // the string without its last character
    std::uint8_t ch[LZW_MAX_CODES + 1]; // the last character of the string
};
Linked linked;

struct alignas(8) LinkRecord {
    EntryRef link; // the next entry to write while a string is emitted
};
LinkRecord* table = nullptr;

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
State state;

// Set when a stream that did not start with a clear code adds an entry to a
// string left from an earlier stream: such strings change as the entries
// they pass through are added again, so until the next clear every string
// is walked through the linked table, as the stream defines it, and the
// string tables (which hold each string as it was when added) stand aside.
bool walk_links = false;

ByteSink* hooked_sink = nullptr;
ByteSink downstream = nullptr;

const SinkBuffer* direct = nullptr;
bool direct_now = false; // downstream is direct->put

void restart_widths(State& s) {
    s.code_width = MIN_WIDTH;
    s.width_limit = 512;
    s.code_mask = 511;
    s.next_code = CODE_FIRST_FREE;
}

void fail() {
    lzw_failed = 1;
    lzw_unhook();
}

// The free part of the direct sink's buffer: asked for when a string is to
// be written and committed before anything else reaches the sink.
struct Room {
    std::uint8_t* start = nullptr;
    std::uint8_t* next = nullptr;
    std::uint8_t* end = nullptr;
    bool asked = false;
};

inline void close_room(Room& room) {
    if (room.next != room.start) direct->commit(static_cast<std::size_t>(room.next - room.start));
    room = Room{};
}

// True when n bytes can be placed at room.next; otherwise everything placed
// so far is committed and the caller goes through the sink's put.
[[gnu::always_inline]] inline bool room_for(Room& room, std::size_t n) {
    if (!direct_now) return false;
    if (static_cast<std::size_t>(room.end - room.next) >= n) return true;
    if (!room.asked) {
        std::size_t size = 0;
        room.start = direct->room(size);
        room.next = room.start;
        room.end = room.start + size;
        room.asked = true;
        if (size >= n) return true;
    }
    close_room(room);
    return false;
}

// Gives a decoded string to downstream a byte at a time; -1 drops the rest.
std::int16_t put_each(const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (downstream(bytes[i]) == -1) return -1;
    return 0;
}

std::uint8_t spill[LZW_MAX_CODES + TAIL];

// Writes the string of code (in the string tables) out; -1 when downstream
// failed on it.
[[gnu::always_inline]] inline std::int16_t emit(Room& room, EntryRef code) {
    const unsigned last = strings.last[code];
    if (room_for(room, (last & ~(TAIL - 1)) + TAIL)) {
        lzw_strings::write(room.next, code, last);
        room.next += last + 1;
        return 0;
    }
    lzw_strings::write(spill, code, last);
    return put_each(spill, last + 1);
}

// The new entry: the previous string followed by the first character of
// this one, in both tables.
[[gnu::always_inline]] inline void add_entry(State& s, std::uint8_t ch) {
    if (s.next_code >= LZW_MAX_CODES) return;
    linked.ch[s.next_code] = ch;
    linked.parent[s.next_code] = static_cast<EntryRef>(s.prev_code);
    if (!walk_links) lzw_strings::add(s.next_code, s.prev_code, ch);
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
// Works on the decoder's own state, so the loop's copy never leaves registers.
[[gnu::noinline]] int walk_code(std::uint32_t code) {
    State& s = state;
    LinkRecord* const t = table;
    EntryRef entry;
    if (code == s.next_code) {
        entry = s.prev_code;
        linked.ch[SCRATCH] = static_cast<std::uint8_t>(s.first_char);
        t[entry].link = SCRATCH;
    } else {
        entry = code;
        t[entry].link = NO_ENTRY;
    }
    // A chain longer than the table is a loop among leftover entries.
    int steps = 0;
    while (entry >= LITERALS) {
        if (++steps > LZW_MAX_CODES) return -2;
        const EntryRef parent = linked.parent[entry];
        t[parent].link = entry;
        entry = parent;
    }
    s.first_char = linked.ch[entry];
    int result = 0;
    for (; entry != NO_ENTRY; entry = t[entry].link) {
        if (downstream(linked.ch[entry]) == -1) {
            result = -1;
            break;
        }
    }
    add_entry(s, static_cast<std::uint8_t>(s.first_char));
    return result;
}

enum class Next { Go, Stop };

// One complete code right after a clear: a literal, or the stream fails.
[[gnu::always_inline]] inline Next first_code(State& s, Room& room, std::uint32_t code,
                                              std::int16_t& result) {
    if (code >= LITERALS) {
        close_room(room);
        fail();
        result = -1;
        return Next::Stop;
    }
    s.prev_code = code;
    s.first_char = code;
    if (room_for(room, 1)) {
        *room.next++ = static_cast<std::uint8_t>(code);
        result = static_cast<std::int16_t>(code);
        return Next::Go;
    }
    result = downstream(code);
    return result == -1 ? Next::Stop : Next::Go;
}

// One complete code in the general state; result is the push's result, b
// or -1. after_clear is set on a clear code.
[[gnu::always_inline]] inline Next general_code(State& s, Room& room, std::uint32_t code,
                                                std::uint32_t b, std::int16_t& result,
                                                bool& after_clear) {
    result = static_cast<std::int16_t>(b);
    if (code == CODE_END) {
        close_room(room);
        lzw_unhook();
        return Next::Stop;
    }
    if (code == CODE_CLEAR) {
        restart_widths(s);
        walk_links = false;
        after_clear = true;
        return Next::Go;
    }
    if (code > s.next_code) {
        close_room(room);
        fail();
        result = -1;
        return Next::Stop;
    }
    std::int16_t written = 0;
    if (walk_links) {
        close_room(room);
        state = s;
        const int walked = walk_code(code);
        s = state;
        if (walked == -2) {
            fail();
            result = -1;
            return Next::Stop;
        }
        written = static_cast<std::int16_t>(walked);
    } else if (code < LITERALS) {
        // A literal is its own one-character string.
        s.first_char = code;
        add_entry(s, static_cast<std::uint8_t>(code));
        if (room_for(room, 1))
            *room.next++ = static_cast<std::uint8_t>(code);
        else
            written = downstream(code);
    } else {
        // For code = next_code the entry added first is the string written.
        const std::uint8_t ch =
            code == s.next_code ? static_cast<std::uint8_t>(s.first_char) : strings.first[code];
        add_entry(s, ch);
        s.first_char = strings.first[code];
        written = emit(room, code);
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

// Leaves the hooked variable holding the routine of the state reached.
void set_routine(bool after_clear) {
    if (hooked_sink != nullptr) *hooked_sink = after_clear ? lzw_push_first : lzw_push;
}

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
    close_room(room);
    state = s;
    set_routine(after_clear);
    return result;
}

// The decoding loop's add, on its own copy of the state.
[[gnu::always_inline]] inline void add_fast(std::uint32_t& next, std::uint32_t prev,
                                            std::uint32_t ch, std::uint32_t& width,
                                            std::uint32_t& mask, std::uint32_t& limit) {
    if (next >= LZW_MAX_CODES) return;
    lzw_strings::add(next, prev, static_cast<std::uint8_t>(ch));
    linked.ch[next] = static_cast<std::uint8_t>(ch);
    linked.parent[next] = static_cast<EntryRef>(prev);
    ++next;
    if (next >= limit) {
        ++width;
        mask = (1U << width) - 1;
        limit = width < MAX_WIDTH ? limit * 2 : NEVER_WIDER;
    }
}

// The decoding loop's copy of the code state back into the decoder's.
inline void keep_widths(std::uint32_t width, std::uint32_t mask, std::uint32_t limit,
                        std::uint32_t next, std::uint32_t prev, std::uint32_t first) {
    state.code_width = width;
    state.code_mask = mask;
    state.width_limit = limit;
    state.next_code = next;
    state.prev_code = prev;
    state.first_char = first;
}

// Any code in the general routine, on the decoder's own state.
[[gnu::noinline]] Next take_any(Room& room, std::uint32_t code, std::uint32_t b,
                                std::int16_t& result, bool& after_clear) {
    State s = state;
    const Next step = take(s, room, code, b, result, after_clear);
    state = s;
    return step;
}

// Many pushed bytes. While eight are left the bits are topped up from an
// eight-byte load at every code, and the common codes (a literal or a string
// of the string tables, with room for it in the direct sink's buffer) are
// decoded on the loop's own copy of the state; every other code goes through
// the general routine. On a stop, the bytes loaded past the one that
// completed the last code are given back, so the state is what byte-wise
// pushes leave.
std::size_t push_run(const std::uint8_t* bytes, std::size_t count, bool& failed, bool after_clear) {
    const std::uint8_t* at = bytes;
    const std::uint8_t* const end = bytes + count;
    // Bits at and above `held` may already hold the bytes after `at`, in
    // their places; loading those bytes again changes nothing.
    std::uint64_t bits = state.bit_buffer;
    std::uint32_t held = state.bit_count;
    std::uint32_t width = state.code_width;
    std::uint32_t mask = state.code_mask;
    std::uint32_t limit = state.width_limit;
    std::uint32_t next = state.next_code;
    std::uint32_t prev = state.prev_code;
    std::uint32_t first = state.first_char;
    // Codes only the general routine takes; a copy of the global, which the
    // loop would otherwise reload after every byte it stores.
    bool general_only = after_clear || walk_links;
    Room room;
    std::uint32_t last_byte = 0;
    std::int16_t result = 0;
    bool stopped = false;
    // Codes left before the next load: one load gives at least 56 bits, four
    // codes of at most 12. Loading less often keeps the load's latency off
    // the chain from one code to the next.
    unsigned loaded_codes = 0;
    for (;;) {
        if (loaded_codes != 0) {
            --loaded_codes;
        } else if (end - at >= 8) {
            std::uint64_t word;
            std::memcpy(&word, at, sizeof word);
            bits |= word << held;
            at += (63 - held) / 8;
            held |= 56;
            loaded_codes = 3;
        } else if (held < width) {
            if (at == end) break;
            last_byte = *at++;
            bits |= static_cast<std::uint64_t>(last_byte) << held;
            held += 8;
            if (held < width) continue;
        }
        const auto code = static_cast<std::uint32_t>(bits) & mask;
        bits >>= width;
        held -= width;

        if (!general_only) {
            if (code < LITERALS) {
                if (room.next != room.end || room_for(room, 1)) {
                    add_fast(next, prev, code, width, mask, limit);
                    *room.next++ = static_cast<std::uint8_t>(code);
                    first = code;
                    prev = code;
                    continue;
                }
            } else if (code >= CODE_FIRST_FREE && code <= next) {
                // For code = next_code the entry about to be added is the
                // string, one longer than prev's.
                const bool repeat = code == next;
                const unsigned last = repeat ? strings.last[prev] + 1U : strings.last[code];
                const std::size_t span = (last & ~(TAIL - 1)) + TAIL;
                if (static_cast<std::size_t>(room.end - room.next) >= span ||
                    room_for(room, span)) {
                    add_fast(next, prev, repeat ? first : strings.first[code], width, mask, limit);
                    lzw_strings::write(room.next, code, last);
                    room.next += last + 1;
                    first = strings.first[code];
                    prev = code;
                    continue;
                }
            }
        }
        keep_widths(width, mask, limit, next, prev, first);
        const Next step = take_any(room, code, last_byte, result, after_clear);
        width = state.code_width;
        mask = state.code_mask;
        limit = state.width_limit;
        next = state.next_code;
        prev = state.prev_code;
        first = state.first_char;
        general_only = after_clear || walk_links;
        if (step == Next::Stop) {
            stopped = true;
            break;
        }
    }
    if (stopped) {
        at -= held / 8;
        held %= 8;
    }
    close_room(room);
    keep_widths(width, mask, limit, next, prev, first);
    state.bit_buffer = static_cast<std::uint32_t>(bits & ((std::uint64_t{1} << held) - 1));
    state.bit_count = held;
    set_routine(after_clear);
    failed = stopped && result == -1;
    return static_cast<std::size_t>(at - bytes);
}

} // namespace

std::uint16_t lzw_failed = 0;

std::uint16_t lzw_reserve_table() {
    if (table != nullptr) return 1;
    const std::uint32_t bytes = (LZW_MAX_CODES + 1) * sizeof(LinkRecord);
    void* block = rt_farmalloc(bytes);
    if (block == nullptr) return 0;
    // Stale entries are reached only through parent chains; keep them defined.
    std::memset(block, 0, bytes);
    table = static_cast<LinkRecord*>(block);
    return 1;
}

std::uint16_t lzw_begin(ByteSink* hooked) {
    if (lzw_reserve_table() == 0) return 0;
    table[SCRATCH].link = NO_ENTRY;
    for (int code = 0; code < LITERALS; ++code) {
        linked.ch[code] = static_cast<std::uint8_t>(code);
        lzw_strings::set_literal(static_cast<EntryRef>(code));
    }
    state.bit_buffer = 0;
    state.bit_count = 0;
    restart_widths(state);
    lzw_failed = 0;
    // A first code that is not a clear adds to the string of the code left
    // from before.
    walk_links = state.prev_code >= CODE_FIRST_FREE;
    hooked_sink = hooked;
    downstream = *hooked;
    direct_now = direct != nullptr && downstream == direct->put;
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
    return push_one(byte & 0xFF, true);
}

std::int16_t lzw_push(std::uint16_t byte) {
    return push_one(byte & 0xFF, false);
}

std::size_t lzw_push_bytes(const std::uint8_t* bytes, std::size_t count, bool& failed) {
    failed = false;
    if (hooked_sink == nullptr || count == 0) return 0;
    return push_run(bytes, count, failed, *hooked_sink == lzw_push_first);
}

void lzw_direct_output(const SinkBuffer* buffer) {
    direct = buffer;
    direct_now = direct != nullptr && hooked_sink != nullptr && downstream == direct->put;
}
