#include "engine/lzw_runs.hpp"

#include "engine/lzw_code.hpp"
#include "engine/lzw_room.hpp"
#include "engine/lzw_table.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace lzw_runs {

namespace {

using lzw_code::Next;
using lzw_room::Room;
using lzw_table::LITERALS;
using lzw_table::table;
using lzw_table::TAIL;
using namespace lzw_state;

// The decoding loop's registers.
struct Loop {
    const std::uint8_t* at;
    const std::uint8_t* load_end; // the last place a load of eight bytes may start
    const std::uint8_t* end;
    std::uint64_t bits; // bits at and above `held` may hold the bytes after `at`
    std::uint32_t held;
    std::uint32_t next;
    std::uint32_t prev;
    std::uint32_t first; // the first character of prev's string
    std::uint8_t* out;
    std::uint8_t* out_end;
};

enum class Stop {
    Code,  // a code for the general routine, taken out of the bits
    Input, // no further load may start, or no further code completes
    Limit, // next_code reached the limit of the width
};

// Codes of width W that one load of eight bytes gives at the least.
template <unsigned W> constexpr unsigned PER_LOAD = 56 / W;

// The bits above the eighth of each code of a load: none is set when all the
// codes are literals.
template <unsigned W> constexpr std::uint64_t high_bits() {
    std::uint64_t high = 0;
    for (unsigned k = 0; k < PER_LOAD<W>; ++k) high |= std::uint64_t{(1U << W) - 256} << (k * W);
    return high;
}

// One load's codes of width W, all literals, each after a literal: their
// bytes, and the pair each adds (whose length the table holds already).
// Without a branch or a check of its own, so that the whole load costs about
// what one code costs on the general way.
template <unsigned W, unsigned K>
[[gnu::always_inline]] inline void literal_of_load(std::uint64_t codes, std::size_t prev,
                                                   std::uint8_t* out, std::size_t next) {
    const auto code = static_cast<std::uint8_t>(codes >> (K * W));
    if constexpr (K == 0)
        table.tail[next][0] = static_cast<std::uint8_t>(prev);
    else
        table.tail[next + K][0] = static_cast<std::uint8_t>(codes >> ((K - 1) * W));
    table.tail[next + K][1] = code;
    out[K] = code;
}

template <unsigned W, std::size_t... K>
[[gnu::always_inline]] inline void literals_of_load(std::uint64_t codes, std::size_t prev,
                                                    std::uint8_t* out, std::size_t next,
                                                    std::index_sequence<K...>) {
    (literal_of_load<W, K>(codes, prev, out, next), ...);
}

// Codes of width W, each a literal or a string of the string records with
// room for it in the direct sink's buffer, until the first other code, the
// end of the input (a load of eight bytes would start past load_end, or for
// the last bytes of the input, taken a byte at a time, the bytes up to end
// complete no further code) or the entry that makes the codes one bit wider.
// Without adds the table is full: codes stay 12 bits wide and add nothing.
//
// Literals after literals go a short way of their own when apart, a whole
// load of them at a time where they fill it: which of a literal or a string
// comes next is as good as random in binary data, where one path without
// that branch is much faster; in data of literals nearly all, the branch is
// taken nearly always, and the short way is faster.
template <unsigned W, bool adds, bool apart, bool last_bytes>
Stop codes_of_width(Loop& x, std::uint32_t& taken) {
    constexpr std::uint32_t MASK = (1U << W) - 1;
    constexpr std::uint32_t LIMIT = W < MAX_WIDTH ? 1U << W : LZW_MAX_CODES;
    constexpr unsigned PER = PER_LOAD<W>;
    constexpr bool whole_loads = apart && adds && !last_bytes;
    const std::uint8_t* at = x.at;
    std::uint64_t bits = x.bits;
    std::uint32_t held = x.held;
    std::size_t next = x.next;
    std::size_t prev = x.prev;
    std::uint32_t first = x.first;
    std::uint8_t* out = x.out;
    std::uint8_t* const out_end = x.out_end;
    // Where a string may start at the latest: it is written in eight-byte
    // steps. Compared as a number, since out may pass it.
    const auto room = static_cast<std::size_t>(out_end - out);
    const std::uintptr_t string_end =
        room < TAIL
            ? 0
            : reinterpret_cast<std::uintptr_t>(out) + std::min(room - TAIL, lzw_table::ROOM_WINDOW);
    std::size_t code = 0;
    // Codes left of the last load: one load gives at least 56 bits, a fixed
    // number of codes, so that the branch is taken in a pattern the
    // processor learns.
    unsigned loaded = 0;
    // Takes the next code out of the bits; false when none is left to take.
    const auto take = [&] {
        if constexpr (last_bytes) {
            while (held < W && at != x.end) {
                bits |= static_cast<std::uint64_t>(*at++) << held;
                held += 8;
            }
            if (held < W) return false;
        } else if (loaded != 0) {
            --loaded;
        } else {
            if (at > x.load_end) return false;
            std::uint64_t word;
            std::memcpy(&word, at, sizeof word);
            bits |= word << held;
            at += (63 - held) / 8;
            held |= 56;
            loaded = PER - 1;
        }
        code = bits & MASK;
        bits >>= W;
        held -= W;
        return true;
    };
    Stop stop;
    for (;;) {
        if constexpr (whole_loads) {
            // A load's codes at the place they would be taken from, while
            // they are literals and nothing else may stop them: neither the
            // room, nor the width's limit (reached only by the code-wise way).
            if (loaded == 0 && prev < LITERALS) {
                std::size_t loads =
                    std::min(static_cast<std::size_t>(out_end - out), LIMIT - 1 - next) / PER;
                for (; loads != 0 && at <= x.load_end; --loads) {
                    std::uint64_t word;
                    std::memcpy(&word, at, sizeof word);
                    const std::uint64_t codes = bits | word << held;
                    if ((codes & high_bits<W>()) != 0) break;
                    literals_of_load<W>(codes, prev, out, next, std::make_index_sequence<PER>{});
                    bits = codes >> (PER * W);
                    at += (63 - held) / 8;
                    held = (held | 56) - PER * W;
                    out += PER;
                    next += PER;
                    prev = (codes >> ((PER - 1) * W)) & 0xFF;
                }
            }
        }
        if (!take()) {
            stop = Stop::Input;
            break;
        }
        if constexpr (apart) {
            bool ended = false;
            bool load_done = false;
            while (code < LITERALS && out != out_end) {
                *out++ = static_cast<std::uint8_t>(code);
                if constexpr (adds) {
                    if (prev < LITERALS)
                        lzw_table::add_pair(next, prev, code);
                    else
                        lzw_table::add(next, prev, table.last[prev], lzw_table::first_of(prev),
                                       static_cast<unsigned>(code));
                }
                prev = code;
                if (adds && ++next == LIMIT) {
                    stop = Stop::Limit;
                    ended = true;
                    break;
                }
                if (whole_loads && loaded == 0) {
                    load_done = true;
                    break;
                }
                if (!take()) {
                    stop = Stop::Input;
                    ended = true;
                    break;
                }
            }
            if (ended) break;
            if (load_done) continue;
        }
        if (adds && code > next) {
            stop = Stop::Code;
            break;
        }
        // For code = next_code the entry about to be added is the string, one
        // longer than prev's and of the same first character.
        const unsigned prev_last = table.last[prev];
        const bool repeat = adds && code == next;
        const unsigned last = repeat ? prev_last + 1 : table.last[code];
        // The clear and end codes stop here too: no room is long enough.
        if (reinterpret_cast<std::uintptr_t>(out) + last > string_end) {
            stop = Stop::Code;
            break;
        }
        // With literals apart the loop keeps no first character: it would
        // cost a register on the short way.
        if constexpr (apart) first = lzw_table::first_of(prev);
        const unsigned ch = repeat ? first : lzw_table::first_of(code);
        if constexpr (adds) {
            if (apart && prev < LITERALS)
                lzw_table::add_pair(next, prev, ch);
            else
                lzw_table::add(next, prev, prev_last, first, ch);
        }
        lzw_table::write(out, code, last);
        out += last + 1;
        prev = code;
        first = ch;
        if (adds && ++next == LIMIT) {
            stop = Stop::Limit;
            break;
        }
    }
    x.at = at;
    x.bits = bits;
    x.held = held;
    x.next = static_cast<std::uint32_t>(next);
    x.prev = static_cast<std::uint32_t>(prev);
    x.first = apart ? lzw_table::first_of(prev) : first;
    x.out = out;
    taken = static_cast<std::uint32_t>(code);
    return stop;
}

using CodesOfWidth = Stop (*)(Loop&, std::uint32_t&);

// By width, 9 to 12, then the full table.
template <bool apart, bool last_bytes>
constexpr CodesOfWidth BY_WIDTH[] = {
    codes_of_width<9, true, apart, last_bytes>, codes_of_width<10, true, apart, last_bytes>,
    codes_of_width<11, true, apart, last_bytes>, codes_of_width<12, true, apart, last_bytes>,
    codes_of_width<12, false, apart, last_bytes>};

// Codes of any width in one kind of loop: whenever the codes grow wider, on
// in the loop of the new width. width is the width of the next code.
template <bool apart, bool last_bytes>
Stop codes(Loop& x, std::uint32_t& width, std::uint32_t& code) {
    for (;;) {
        const std::size_t slot = x.next >= LZW_MAX_CODES ? 4 : width - MIN_WIDTH;
        const Stop stop = BY_WIDTH<apart, last_bytes>[slot](x, code);
        if (stop != Stop::Limit) return stop;
        if (width < MAX_WIDTH) ++width;
    }
}

// Input bytes per block of codes, after which the kind of data is judged
// again.
constexpr std::size_t BLOCK = 256;
// Whether the data lately was of literals nearly all: fewer bytes came out
// than went in.
bool literal_data = false;

// Runs of common codes, block by block, each decoded the way that suits the
// data of the block before. True with the first code they leave, in `code`;
// false when no code is left to complete.
bool common_codes(Loop& x, std::uint32_t& width, std::uint32_t& code) {
    while (x.end - x.at >= 8) {
        const std::uint8_t* const block_at = x.at;
        std::uint8_t* const block_out = x.out;
        x.load_end = static_cast<std::size_t>(x.end - x.at) >= BLOCK + 8 ? x.at + BLOCK : x.end - 8;
        const Stop stop =
            literal_data ? codes<true, false>(x, width, code) : codes<false, false>(x, width, code);
        if (stop == Stop::Code) return true;
        literal_data = x.out - block_out < x.at - block_at;
    }
    // The last few bytes a byte at a time, as far as codes complete.
    return codes<false, true>(x, width, code) == Stop::Code;
}

} // namespace

// Runs of common codes in the loops above, every other code (and every code
// once fewer than eight bytes are left) through the general routine. On a
// stop, the bytes loaded past the one that completed the last code are given
// back, so the state is what byte-wise pushes leave.
std::size_t push_run(const std::uint8_t* bytes, std::size_t count, bool& failed, bool after_clear) {
    Loop x{bytes, bytes, bytes + count, state.bit_buffer, state.bit_count, 0,
           0,     0,     nullptr,       nullptr};
    Room room;
    std::uint32_t last_byte = 0;
    std::int16_t result = 0;
    bool stopped = false;
    for (;;) {
        std::uint32_t code = 0;
        bool have_code = false;
        if (!after_clear && !walk_links) lzw_room::ask_room(room);
        // Without room the general routine puts every byte.
        if (!after_clear && !walk_links && room.next != nullptr) {
            x.next = state.next_code;
            x.prev = state.prev_code;
            x.first = state.first_char;
            x.out = room.next;
            x.out_end = room.end;
            std::uint32_t width = state.code_width;
            have_code = common_codes(x, width, code);
            room.next = x.out;
            state.code_width = width;
            state.code_mask = (1U << width) - 1;
            state.width_limit = width < MAX_WIDTH ? 1U << width : NEVER_WIDER;
            state.next_code = x.next;
            state.prev_code = x.prev;
            state.first_char = x.first;
        }
        if (!have_code) {
            if (x.end - x.at >= 8) {
                std::uint64_t word;
                std::memcpy(&word, x.at, sizeof word);
                x.bits |= word << x.held;
                x.at += (63 - x.held) / 8;
                x.held |= 56;
            } else if (x.held < state.code_width) {
                if (x.at == x.end) break;
                last_byte = *x.at++;
                x.bits |= static_cast<std::uint64_t>(last_byte) << x.held;
                x.held += 8;
                if (x.held < state.code_width) continue;
            }
            code = static_cast<std::uint32_t>(x.bits) & state.code_mask;
            x.bits >>= state.code_width;
            x.held -= state.code_width;
        }
        const Next step = lzw_code::take_code(room, code, last_byte, result, after_clear);
        if (step == Next::Stop) {
            stopped = true;
            break;
        }
    }
    if (stopped) {
        x.at -= x.held / 8;
        x.held %= 8;
    }
    lzw_room::close_room(room);
    state.bit_buffer = static_cast<std::uint32_t>(x.bits & ((std::uint64_t{1} << x.held) - 1));
    state.bit_count = x.held;
    set_routine(after_clear);
    failed = stopped && result == -1;
    return static_cast<std::size_t>(x.at - bytes);
}

} // namespace lzw_runs
