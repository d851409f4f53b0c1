/*
 * Reads a screen log, one JSON object a line, and can turn a record back into a machine screen.
 * read_record and read_records share each_record, which parses line by line and passes each record
 * to a callback that says whether to go on. A line that does not parse ends the read with an error
 * naming the log and the line. Lines after the point where the callback stops are not looked at.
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

// Counts code points, not bytes: at moves along the row from one decode to the next, and must
// stand at the end after 80 of them, so a longer row is refused too.
bool parse_row_text(const std::string& row, int r, ScreenRecord& out) {
    std::size_t at = 0;
    for (int c = 0; c < COLS; ++c) {
        char32_t cp = 0;
        if (!frontend::decode_utf8(row, at, cp)) return false;
        out.text[static_cast<std::size_t>(r * COLS + c)] = cp;
    }
    return at == row.size();
}

// Two hex digits a cell, high half first: "1F" gives 1 * 16 + 15 = 31. The length is checked
// first, so the indexing below stays inside the row.
bool parse_row_attrs(const std::string& row, int r, ScreenRecord& out) {
    if (row.size() != static_cast<std::size_t>(COLS * 2)) return false;
    for (int c = 0; c < COLS; ++c) {
        const int hi = hex_digit(row[static_cast<std::size_t>(2 * c)]);
        const int lo = hex_digit(row[static_cast<std::size_t>(2 * c + 1)]);
        if (hi < 0 || lo < 0) return false;
        out.attr[static_cast<std::size_t>(r * COLS + c)] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return true;
}

} // namespace

// Fills out as it goes, so after a false return it may hold part of the record. Broken JSON, a
// missing key and a value of the wrong type all arrive as nlohmann exceptions and get the same
// message.
bool parse_record(const std::string& line, ScreenRecord& out, std::string& error) {
    try {
        const auto j = nlohmann::json::parse(line);
        out.seq = j.at("seq").get<unsigned>();
        out.event = j.at("event").get<std::string>();
        const auto& text = j.at("text");
        const auto& attr = j.at("attr");
        // Checked before the loop because indexing a const JSON array past its end is undefined
        // rather than an exception.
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
        // The one key that may be absent; at() throws for the others.
        out.ms = j.value("ms", std::int64_t{0});
        return true;
    } catch (const nlohmann::json::exception&) {
        error = "not a screen log record";
        return false;
    }
}

namespace {

// Calls take(record) for each record until it returns false; false with
// error set when the log cannot be read or holds a line that is no record.
template <class Take> bool each_record(const std::string& log, std::string& error, Take take) {
    std::ifstream in(log);
    if (!in) {
        error = log + ": " + std::strerror(errno);
        return false;
    }
    std::string line;
    // n counts blank lines as well, so the number in an error is the line's place in the file.
    for (unsigned n = 1; std::getline(in, line); ++n) {
        if (line.empty()) continue;
        // A fresh record for each line, so nothing carries over from the one before.
        ScreenRecord r;
        if (!parse_record(line, r, error)) {
            error = log + ":" + std::to_string(n) + ": " + error;
            return false;
        }
        // Stopping early is a success; only an unreadable log or a bad line gives false.
        if (!take(r)) break;
    }
    return true;
}

} // namespace

bool read_record(const std::string& log, std::optional<unsigned> seq, ScreenRecord& out,
                 std::string& error) {
    bool found = false;
    // With a seq, other records are passed over and the first match ends the reading. Without one,
    // each record overwrites out and the reading goes on, so the last one remains.
    const bool read = each_record(log, error, [&](const ScreenRecord& r) {
        if (seq && r.seq != *seq) return true;
        out = r;
        found = true;
        return !seq;
    });
    if (!read) return false;
    if (!found)
        error = log + (seq ? ": no record with seq " + std::to_string(*seq) : ": no records");
    return found;
}

// When a later line is bad, out still holds the records before it; use it only after a true
// return. A log without records counts as a failure, so callers get at least one.
bool read_records(const std::string& log, std::vector<ScreenRecord>& out, std::string& error) {
    out.clear();
    if (!each_record(log, error, [&](const ScreenRecord& r) {
            out.push_back(r);
            return true;
        }))
        return false;
    if (out.empty()) error = log + ": no records";
    return !out.empty();
}

machine::Screen to_screen(const ScreenRecord& record) {
    machine::Screen s;
    for (int row = 0; row < ROWS; ++row)
        for (int col = 0; col < COLS; ++col) {
            const std::size_t i = static_cast<std::size_t>(row) * COLS + col;
            const int code = frontend::cp437_from_unicode(record.text[i]);
            // A negative code means that code page 437 lacks the character.
            s.at(row, col) = {static_cast<std::uint8_t>(code < 0 ? '?' : code), record.attr[i]};
        }
    s.cursor_row = record.cursor_row;
    s.cursor_col = record.cursor_col;
    // Hiding is expressed through the cursor type alone; the position is copied either way.
    if (!record.cursor_visible) s.cursor_type.attr = 0xFFFF;
    return s;
}

} // namespace shot
