// The decoder driven two ways over the same streams: one push per byte
// through the hooked variable into a sink that takes a byte per call (the
// reference), and runs of pushed bytes into a sink with a buffer of its own
// that the decoder writes strings into while the room it offers lasts.
#pragma once

#include "engine/lzw.hpp"

#include <cstdint>
#include <cstring>
#include <vector>

namespace run_harness {

// What a sequence of streams left: every byte the sink got, in order, the
// index of every pushed byte whose push gave -1, and the decoder's state.
struct Outcome {
    std::vector<std::uint8_t> output;
    std::vector<std::size_t> failed_pushes;
    bool hooked = false;
    std::uint16_t failed = 0;
    int routine = 0; // in the variable: 0 the sink's own, 1 lzw_push, 2 lzw_push_first
    bool operator==(const Outcome&) const = default;
};

// How the runs and the buffer's room go; each list is used in a cycle.
struct Plan {
    std::vector<std::size_t> runs;  // bytes offered per call of lzw_push_bytes
    std::vector<std::size_t> rooms; // room offered per call of room()
};

inline std::vector<std::uint8_t> output;
inline long fail_at = -1; // index of the put (not the placed bytes) that fails
inline long puts = 0;
inline std::vector<std::size_t> rooms;
inline std::size_t next_room = 0;
inline std::vector<std::uint8_t> area;

inline std::int16_t put(std::uint16_t byte) {
    if (puts++ == fail_at) return -1;
    output.push_back(static_cast<std::uint8_t>(byte));
    return static_cast<std::int16_t>(byte);
}

// Room in a scratch area; what is committed joins the output in order.
inline std::uint8_t* room(std::size_t& size) {
    size = rooms.empty() ? 0 : rooms[next_room++ % rooms.size()];
    if (area.size() < size + 1) area.resize(size + 1);
    // Bytes not committed must never show.
    std::memset(area.data(), 0xEE, size < 8192 ? size : 8192);
    return area.data();
}

inline void commit(std::size_t count) {
    output.insert(output.end(), area.begin(), area.begin() + static_cast<long>(count));
}

inline const SinkBuffer buffer = {put, room, commit};
inline ByteSink sink = put;

inline int routine() {
    return sink == lzw_push ? 1 : sink == lzw_push_first ? 2 : 0;
}

// A stream that defines every table entry alike, whatever came before.
inline std::vector<std::uint8_t> filling_stream() {
    std::vector<std::uint8_t> bytes;
    std::uint32_t acc = 0;
    int bits = 0;
    int next = 258;
    auto code = [&](std::uint32_t c) {
        const int width = next < 512 ? 9 : next < 1024 ? 10 : next < 2048 ? 11 : 12;
        acc |= c << bits;
        for (bits += width; bits >= 8; bits -= 8, acc >>= 8)
            bytes.push_back(static_cast<std::uint8_t>(acc));
    };
    code(256);
    code('f');
    for (int i = 0; next < 4096; ++i, ++next) code(static_cast<std::uint32_t>(i * 7 % 256));
    code(257);
    if (bits > 0) bytes.push_back(static_cast<std::uint8_t>(acc));
    return bytes;
}

inline void settle() {
    output.clear();
    fail_at = -1;
    puts = 0;
    sink = put;
    lzw_begin(&sink);
    for (std::uint8_t b : filling_stream()) sink(b);
    output.clear();
    puts = 0;
}

inline Outcome outcome() {
    return {output, {}, lzw_hooked(), lzw_failed, routine()};
}

// Each stream after the table is settled, one push per byte.
inline Outcome bytewise(const std::vector<std::vector<std::uint8_t>>& streams,
                        long failing_put = -1) {
    settle();
    fail_at = failing_put;
    lzw_direct_output(nullptr);
    std::vector<std::size_t> failed;
    std::size_t index = 0;
    for (const auto& stream : streams) {
        sink = put;
        lzw_begin(&sink);
        for (std::uint8_t b : stream) {
            if (sink(b) == -1) failed.push_back(index);
            ++index;
        }
    }
    Outcome o = outcome();
    o.failed_pushes = failed;
    lzw_unhook();
    return o;
}

// The same streams in runs, the decoder writing into the buffer's room.
inline Outcome in_runs(const std::vector<std::vector<std::uint8_t>>& streams, const Plan& plan,
                       long failing_put = -1) {
    settle();
    fail_at = failing_put;
    rooms = plan.rooms;
    next_room = 0;
    lzw_direct_output(&buffer);
    std::vector<std::size_t> failed;
    std::size_t base = 0;
    std::size_t turn = 0;
    for (const auto& stream : streams) {
        sink = put;
        lzw_begin(&sink);
        std::size_t at = 0;
        while (at < stream.size()) {
            if (!lzw_hooked()) {
                if (sink(stream[at]) == -1) failed.push_back(base + at);
                ++at;
                continue;
            }
            const std::size_t want = plan.runs[turn++ % plan.runs.size()];
            const std::size_t count = want < stream.size() - at ? want : stream.size() - at;
            bool run_failed = false;
            const std::size_t taken = lzw_push_bytes(&stream[at], count, run_failed);
            at += taken;
            if (run_failed) failed.push_back(base + at - 1);
        }
        base += stream.size();
    }
    lzw_direct_output(nullptr);
    Outcome o = outcome();
    o.failed_pushes = failed;
    lzw_unhook();
    return o;
}

} // namespace run_harness
