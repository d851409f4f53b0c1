/*
 * Reads screen log records, one JSON object a line, into ScreenRecord. read_record() walks the log
 * and hands each line to parse_record(), which checks the row count and has each row decoded by
 * parse_row_text() and parse_row_attrs(). Cells are stored row by row, at r * COLS + c.
 */
#include "screen_record.hpp"

#include "frontend/cp437.hpp"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace shot {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool parse_row_text(const std::string& row, int r, ScreenRecord& out) {
    std::size_t at = 0;
    for (int c = 0; c < COLS; ++c) {
        char32_t cp = 0;
        if (!frontend::decode_utf8(row, at, cp)) return false;
        out.text[static_cast<std::size_t>(r * COLS + c)] = cp;
    }
    // Text left over after 80 code points makes the row invalid, just as too few do. The count is
    // of code points, since their UTF-8 lengths differ.
    return at == row.size();
}

bool parse_row_attrs(const std::string& row, int r, ScreenRecord& out) {
    if (row.size() != static_cast<std::size_t>(COLS * 2)) return false;
    for (int c = 0; c < COLS; ++c) {
        const int hi = hex_digit(row[static_cast<std::size_t>(2 * c)]);
        const int lo = hex_digit(row[static_cast<std::size_t>(2 * c + 1)]);
        if (hi < 0 || lo < 0) return false;
        // Two hex digits make one attribute, high digit first: "9E" gives 9 * 16 + 14 = 158.
        out.attr[static_cast<std::size_t>(r * COLS + c)] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return true;
}

} // namespace

// The fields are filled as they are parsed, so out may be partly overwritten when this returns
// false.
bool parse_record(const std::string& line, ScreenRecord& out, std::string& error) {
    try {
        const auto j = nlohmann::json::parse(line);
        out.seq = j.at("seq").get<unsigned>();
        out.event = j.at("event").get<std::string>();
        const auto& text = j.at("text");
        const auto& attr = j.at("attr");
        if (text.size() != ROWS || attr.size() != ROWS) {
            error = "a record has 25 rows of text and of attributes";
            return false;
        }
        for (int r = 0; r < ROWS; ++r) {
            if (!parse_row_text(text[static_cast<std::size_t>(r)].get<std::string>(), r, out) ||
                !parse_row_attrs(attr[static_cast<std::size_t>(r)].get<std::string>(), r, out)) {
                error = "row " + std::to_string(r) + " is not 80 cells";
                return false;
            }
        }
        const auto& cursor = j.at("cursor");
        out.cursor_row = cursor.at("row").get<int>();
        out.cursor_col = cursor.at("col").get<int>();
        out.cursor_visible = cursor.at("visible").get<bool>();
        return true;
    } catch (const nlohmann::json::exception&) {
        // Malformed JSON, a missing key and a value of the wrong type all end here.
        error = "not a screen log record";
        return false;
    }
}

bool read_record(const std::string& log, std::optional<unsigned> seq, ScreenRecord& out,
                 std::string& error) {
    std::ifstream in(log);
    if (!in) {
        error = log + ": " + std::strerror(errno);
        return false;
    }
    bool found = false;
    std::string line;
    // Empty lines are skipped but still counted, so the number in an error message is the line's
    // place in the file.
    for (unsigned n = 1; std::getline(in, line); ++n) {
        if (line.empty()) continue;
        // A fresh record for each line keeps a failed parse from touching out.
        ScreenRecord r;
        if (!parse_record(line, r, error)) {
            error = log + ":" + std::to_string(n) + ": " + error;
            return false;
        }
        // Without seq each record replaces the one before, which leaves the last. With seq the
        // first match ends the search, and lines after it are not parsed.
        if (!seq || r.seq == *seq) {
            out = r;
            found = true;
            if (seq) break;
        }
    }
    if (!found)
        error = log + (seq ? ": no record with seq " + std::to_string(*seq) : ": no records");
    return found;
}

} // namespace shot
