// The writer side of the decoder tests: a ByteSink variable that holds a
// collecting writer, as the writing phase's byte_sink holds put_byte.
#pragma once

#include "engine/lzw.hpp"

#include <cstdint>
#include <vector>

namespace sink_harness {

inline std::vector<std::uint8_t> written;
inline long fail_at = -1; // index of the written byte whose write fails
inline long attempts = 0;

inline std::int16_t collect(std::uint16_t byte) {
    if (attempts++ == fail_at) return -1;
    written.push_back(static_cast<std::uint8_t>(byte));
    return static_cast<std::int16_t>(byte);
}

inline ByteSink sink = collect;

struct Run {
    std::vector<std::int16_t> results; // one per pushed byte
    std::vector<std::uint8_t> output;
};

inline void reset(long fail_index = -1) {
    written.clear();
    fail_at = fail_index;
    attempts = 0;
    sink = collect;
}

// Hooks the decoder into `sink` and pushes every byte through the variable.
inline Run decode(const std::vector<std::uint8_t>& stream, long fail_index = -1) {
    reset(fail_index);
    Run run;
    if (lzw_begin(&sink) == 0) return run;
    for (std::uint8_t b : stream) run.results.push_back(sink(b));
    run.output = written;
    return run;
}

} // namespace sink_harness
