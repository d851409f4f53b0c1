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

// The links for writing a string of the linked table out by walking it, in
// records of eight bytes that let each step of the walk address its entry
// with one scaled index: the block allocated at start-up.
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

// Asks the direct sink for its room, once until the room is closed.
inline void ask_room(Room& room) {
    if (!direct_now || room.asked) return;
    std::size_t size = 0;
    room.start = direct->room(size);
    room.next = room.start;
    room.end = room.start + size;
    room.asked = true;
}

// True when n bytes can be placed at room.next; otherwise everything placed
// so far is committed and the caller goes through the sink's put.
[[gnu::always_inline]] inline bool room_for(Room& room, std::size_t n) {
    if (!direct_now) return false;
    if (static_cast<std::size_t>(room.end - room.next) >= n) return true;
    if (!room.asked) {
        ask_room(room);
        if (static_cast<std::size_t>(room.end - room.next) >= n) return true;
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
    strings.ch[s.next_code] = ch;
    strings.parent[s.next_code] = static_cast<EntryRef>(s.prev_code);
    if (!walk_links) lzw_strings::add(s.next_code, s.prev_code, strings.first[s.prev_code], ch);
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
        strings.ch[SCRATCH] = static_cast<std::uint8_t>(s.first_char);
        t[entry].link = SCRATCH;
    } else {
        entry = code;
        t[entry].link = NO_ENTRY;
    }
    // A chain longer than the table is a loop among leftover entries.
    int steps = 0;
    while (entry >= LITERALS) {
        if (++steps > LZW_MAX_CODES) return -2;
        const EntryRef parent = strings.parent[entry];
        t[parent].link = entry;
        entry = parent;
    }
    s.first_char = strings.ch[entry];
    int result = 0;
    for (; entry != NO_ENTRY; entry = t[entry].link) {
        if (downstream(strings.ch[entry]) == -1) {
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

// The decoding loop's copy of the code state: a width limit is the mask's
// next code below the widest codes, so the loop keeps no limit of its own.
struct Codes {
    std::uint32_t width;
    std::uint32_t mask;
    std::uint32_t next;
    std::uint32_t prev;
    std::uint32_t first;
};

inline Codes codes_of(const State& s) {
    return {s.code_width, s.code_mask, s.next_code, s.prev_code, s.first_char};
}

inline void keep_codes(const Codes& c) {
    state.code_width = c.width;
    state.code_mask = c.mask;
    state.width_limit = c.width < MAX_WIDTH ? c.mask + 1 : NEVER_WIDER;
    state.next_code = c.next;
    state.prev_code = c.prev;
    state.first_char = c.first;
}

// The decoding loop's add: the entry next_code, prev's string and ch. With
// pairs_apart, a literal prev takes a short way of its own.
template <bool pairs_apart = false>
[[gnu::always_inline]] inline void add_fast(Codes& c, std::uint32_t ch) {
    if (c.next >= LZW_MAX_CODES) return;
    if (pairs_apart && c.prev < LITERALS)
        lzw_strings::add_pair(c.next, c.prev, static_cast<std::uint8_t>(ch));
    else
        lzw_strings::add(c.next, c.prev, static_cast<std::uint8_t>(c.first),
                         static_cast<std::uint8_t>(ch));
    strings.ch[c.next] = static_cast<std::uint8_t>(ch);
    strings.parent[c.next] = static_cast<EntryRef>(c.prev);
    ++c.next;
    if (c.next > c.mask && c.width < MAX_WIDTH) {
        ++c.width;
        c.mask = c.mask * 2 + 1;
    }
}

// Any code in the general routine, on the decoder's own state.
[[gnu::noinline]] Next take_any(Room& room, std::uint32_t code, std::uint32_t b,
                                std::int16_t& result, bool& after_clear) {
    State s = state;
    const Next step = take(s, room, code, b, result, after_clear);
    state = s;
    return step;
}

// Codes, each a literal or a string of the string tables with room for it in
// the direct sink's buffer. Stops with true at the first other code, taken
// out of the bits into `code`, and with false when the input is used up: when
// a load of eight bytes would start past load_end (the last place one may
// start), or, for the last bytes of the input (last_bytes), when the bytes up
// to end complete no further code. Bits at and above `held` may already hold
// the bytes after `at`, in their places; loading those bytes again changes
// nothing.
//
// Literals go the strings' way unless literals_apart: which of the two comes
// next is as good as random in binary data, where one path without that
// branch is much faster; in data of literals nearly all, the branch is taken
// nearly always, and a literal's own short path is faster.
template <bool literals_apart, bool last_bytes>
[[gnu::always_inline]] inline bool
table_codes(const std::uint8_t*& at, const std::uint8_t* load_end, const std::uint8_t* end,
            std::uint64_t& bits, std::uint32_t& held, Codes& c, std::uint8_t*& out,
            std::uint8_t* out_end, std::uint32_t& code) {
    // One load gives at least 56 bits, four codes of at most 12.
    unsigned loaded = 0;
    for (;;) {
        if constexpr (last_bytes) {
            while (held < c.width && at != end) {
                bits |= static_cast<std::uint64_t>(*at++) << held;
                held += 8;
            }
            if (held < c.width) return false;
        } else if (loaded != 0) {
            --loaded;
        } else {
            if (at > load_end) return false;
            std::uint64_t word;
            std::memcpy(&word, at, sizeof word);
            bits |= word << held;
            at += (63 - held) / 8;
            held |= 56;
            loaded = 3;
        }
        code = static_cast<std::uint32_t>(bits) & c.mask;
        bits >>= c.width;
        held -= c.width;
        if constexpr (literals_apart) {
            if (code < LITERALS && out != out_end) {
                add_fast<true>(c, code);
                *out++ = static_cast<std::uint8_t>(code);
                c.first = code;
                c.prev = code;
                continue;
            }
        }
        if (code - CODE_CLEAR <= CODE_END - CODE_CLEAR || code > c.next) return true;
        // For code = next_code the entry about to be added is the string, one
        // longer than prev's.
        const bool repeat = code == c.next;
        const unsigned last = repeat ? strings.last[c.prev] + 1U : strings.last[code];
        if (static_cast<std::size_t>(out_end - out) < (last & ~(TAIL - 1)) + TAIL) return true;
        const std::uint32_t ch = repeat ? c.first : strings.first[code];
        add_fast(c, ch);
        lzw_strings::write(out, code, last);
        out += last + 1;
        c.first = ch;
        c.prev = code;
    }
}

// Input bytes per block of table_codes, after which the kind of data is
// judged again.
constexpr std::size_t BLOCK = 256;
// Whether the data lately was of literals nearly all: fewer bytes came out
// than went in.
bool literal_data = false;

// Runs of common codes, block by block, each decoded the way that suits the
// data of the block before. True with the first code they leave, in `code`;
// false when no code is left to complete.
bool common_codes(const std::uint8_t*& at, const std::uint8_t* end, std::uint64_t& bits,
                  std::uint32_t& held, Codes& c, Room& room, std::uint32_t& code) {
    std::uint8_t* out = room.next;
    bool have_code = false;
    while (end - at >= 8) {
        const std::uint8_t* const block_at = at;
        std::uint8_t* const block_out = out;
        const std::uint8_t* const load_end =
            static_cast<std::size_t>(end - at) >= BLOCK + 8 ? at + BLOCK : end - 8;
        have_code =
            literal_data
                ? table_codes<true, false>(at, load_end, end, bits, held, c, out, room.end, code)
                : table_codes<false, false>(at, load_end, end, bits, held, c, out, room.end, code);
        if (have_code) break;
        literal_data = out - block_out < at - block_at;
    }
    // The last few bytes a byte at a time, as far as codes complete.
    if (!have_code)
        have_code = table_codes<false, true>(at, end, end, bits, held, c, out, room.end, code);
    room.next = out;
    return have_code;
}

// Many pushed bytes: runs of common codes in table_codes, every other code
// (and every code once fewer than eight bytes are left) through the general
// routine. On a stop, the bytes loaded past the one that completed the last
// code are given back, so the state is what byte-wise pushes leave.
std::size_t push_run(const std::uint8_t* bytes, std::size_t count, bool& failed, bool after_clear) {
    const std::uint8_t* at = bytes;
    const std::uint8_t* const end = bytes + count;
    std::uint64_t bits = state.bit_buffer;
    std::uint32_t held = state.bit_count;
    Codes c = codes_of(state);
    Room room;
    std::uint32_t last_byte = 0;
    std::int16_t result = 0;
    bool stopped = false;
    for (;;) {
        std::uint32_t code = 0;
        bool have_code = false;
        if (!after_clear && !walk_links) {
            ask_room(room);
            have_code = common_codes(at, end, bits, held, c, room, code);
        }
        if (!have_code) {
            if (end - at >= 8) {
                std::uint64_t word;
                std::memcpy(&word, at, sizeof word);
                bits |= word << held;
                at += (63 - held) / 8;
                held |= 56;
            } else if (held < c.width) {
                if (at == end) break;
                last_byte = *at++;
                bits |= static_cast<std::uint64_t>(last_byte) << held;
                held += 8;
                if (held < c.width) continue;
            }
            code = static_cast<std::uint32_t>(bits) & c.mask;
            bits >>= c.width;
            held -= c.width;
        }
        keep_codes(c);
        const Next step = take_any(room, code, last_byte, result, after_clear);
        c = codes_of(state);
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
    keep_codes(c);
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
        strings.ch[code] = static_cast<std::uint8_t>(code);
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
