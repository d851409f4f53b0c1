// One record of the screen log (tl5ins --screen-log): the 80 x 25 cells as
// code points and attribute bytes, and the cursor.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace shot {

constexpr int ROWS = 25;
constexpr int COLS = 80;

struct ScreenRecord {
    unsigned seq = 0;
    std::string event;
    std::array<char32_t, ROWS * COLS> text{};
    std::array<std::uint8_t, ROWS * COLS> attr{};
    int cursor_row = 0, cursor_col = 0;
    bool cursor_visible = false;
};

// Parses one line of the log; false with error set when it is no record.
bool parse_record(const std::string& line, ScreenRecord& out, std::string& error);

// The record numbered seq in the log, or the last one; false with error set.
bool read_record(const std::string& log, std::optional<unsigned> seq, ScreenRecord& out,
                 std::string& error);

} // namespace shot
