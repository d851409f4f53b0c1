// One record of the screen log (tl5ins --screen-log): the 80 x 25 cells as
// code points and attribute bytes, the cursor, and when it was made.
#pragma once

#include "machine/screen.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
    std::int64_t ms = 0; // since the run started; 0 in logs that have no times
};

// Parses one line of the log; false with error set when it is no record.
bool parse_record(const std::string& line, ScreenRecord& out, std::string& error);

// The record numbered seq in the log, or the last one; false with error set.
bool read_record(const std::string& log, std::optional<unsigned> seq, ScreenRecord& out,
                 std::string& error);
// Every record of the log, in order; false with error set.
bool read_records(const std::string& log, std::vector<ScreenRecord>& out, std::string& error);

// The record as the machine's screen held it (a character that code page
// 437 lacks as '?').
machine::Screen to_screen(const ScreenRecord& record);

} // namespace shot
