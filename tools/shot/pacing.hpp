// When each record of a screen log shows in a recording: at its time, but
// each screen for at least `shortest` (on the virtual clock many screens
// share one time) and at most `longest` (a person who thought for a minute
// makes no minute of picture).
#pragma once

#include "screen_record.hpp"

#include <cstdint>
#include <vector>

namespace shot {

struct Pace {
    std::int64_t shortest_ms = 1000;
    std::int64_t longest_ms = 5000;
};

// The records that change what shows (the first, and each one whose screen
// or cursor differs from the one before), with the time each begins at in
// ms from the start of the recording; the first begins at 0.
struct Scene {
    const ScreenRecord* record;
    std::int64_t at_ms;
};
std::vector<Scene> scenes(const std::vector<ScreenRecord>& records, const Pace& pace);

} // namespace shot
