/*
 * Turns log records into scenes by dropping repeats and clamping the gaps between the rest.
 */
#include "pacing.hpp"

#include <algorithm>

namespace shot {

namespace {

// The position of a hidden cursor is ignored, since moving it changes nothing on screen.
bool same_picture(const ScreenRecord& a, const ScreenRecord& b) {
    return a.text == b.text && a.attr == b.attr && a.cursor_visible == b.cursor_visible &&
           (!a.cursor_visible || (a.cursor_row == b.cursor_row && a.cursor_col == b.cursor_col));
}

} // namespace

std::vector<Scene> scenes(const std::vector<ScreenRecord>& records, const Pace& pace) {
    std::vector<Scene> out;
    for (const ScreenRecord& r : records) {
        if (out.empty()) {
            out.push_back({&r, 0});
            continue;
        }
        const Scene& last = out.back();
        if (same_picture(*last.record, r)) continue;
        // The gap is between record times, not scene times. With the default pace, records at 0,
        // 200 and 9000 ms begin at 0, 1000 and 6000.
        const std::int64_t gap =
            std::clamp(r.ms - last.record->ms, pace.shortest_ms, pace.longest_ms);
        out.push_back({&r, last.at_ms + gap});
    }
    return out;
}

} // namespace shot
