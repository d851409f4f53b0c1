// One record of the screen log, with the lookups that tests make.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tl5test {

struct ScreenShot {
    unsigned seq = 0;
    std::string event; // "key-wait", "exit", "end"
    std::optional<int> status;
    std::optional<std::string> question; // a key wait's; empty when unnamed
    int cursor_row = 0;
    int cursor_col = 0;
    bool cursor_visible = false;
    unsigned beeps = 0;
    std::int64_t ms = 0;               // since the machine started
    std::vector<std::u32string> cells; // 25 rows of 80 characters
    std::vector<std::string> attrs;    // 25 rows of 160 hex digits

    // Row r as UTF-8 (80 cells), or n cells of it from column c.
    std::string row(int r) const;
    std::string text(int r, int c, int n) const;
    // Row r as code page 437 bytes (box characters as C9h, the marker as 10h).
    std::string row_cp437(int r) const;
    // Row r without trailing blanks, for readable comparisons.
    std::string trimmed(int r) const;
    std::uint8_t attr(int r, int c) const;
    // Where a UTF-8 text first appears on the screen (row, column).
    std::optional<std::pair<int, int>> find(std::string_view utf8) const;
    bool contains(std::string_view utf8) const { return find(utf8).has_value(); }
    // The whole screen, one row per line, for failure messages.
    std::string dump() const;
};

// Parses one line of the log; throws std::runtime_error on a malformed one.
ScreenShot parse_screen_record(const std::string& line);
// Every record of a log file (none when the file is missing).
std::vector<ScreenShot> read_screen_log(const std::string& path);

} // namespace tl5test
