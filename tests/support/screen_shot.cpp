/*
 * Turns the lines of a JSON screen log into records and answers lookups on them. Parsing enforces
 * the shape, 25 rows of 80 characters and 160 attribute digits, and the lookups index into the
 * rows relying on it. Text is held as one char32_t per cell, so that a column number is a plain
 * index, and is encoded again when handed out.
 */
#include "support/screen_shot.hpp"

#include "frontend/cp437.hpp"

#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>

namespace tl5test {

namespace {

constexpr int ROWS = 25;
constexpr int COLS = 80;

std::u32string decode_row(const std::string& text) {
    std::u32string cells;
    std::size_t pos = 0;
    char32_t cp;
    while (pos < text.size()) {
        if (!frontend::decode_utf8(text, pos, cp))
            throw std::runtime_error("screen log: a row is not UTF-8");
        cells += cp;
    }
    // This counts code points, not bytes: a row of 80 box characters takes 240 bytes of UTF-8 and
    // still passes.
    if (cells.size() != COLS) throw std::runtime_error("screen log: a row is not 80 cells wide");
    return cells;
}

std::string encode(std::u32string_view cells) {
    std::string out;
    for (const char32_t cp : cells) frontend::append_utf8(out, cp);
    return out;
}

void check_row(int r) {
    if (r < 0 || r >= ROWS) throw std::out_of_range("screen row " + std::to_string(r));
}

} // namespace

std::string ScreenShot::row(int r) const {
    check_row(r);
    return encode(cells[r]);
}

std::string ScreenShot::text(int r, int c, int n) const {
    check_row(r);
    // The sum may equal 80, so a piece can reach the last column; c = 80 with n = 0 gives an empty
    // string.
    if (c < 0 || n < 0 || c + n > COLS) throw std::out_of_range("screen columns");
    return encode(std::u32string_view(cells[r]).substr(c, n));
}

std::string ScreenShot::row_cp437(int r) const {
    check_row(r);
    std::string out;
    for (const char32_t cp : cells[r]) {
        const int code = frontend::cp437_from_unicode(cp);
        // A character without a code becomes '?' rather than being dropped, so that byte offsets
        // in the result stay equal to columns.
        out += static_cast<char>(code < 0 ? '?' : code);
    }
    return out;
}

std::string ScreenShot::trimmed(int r) const {
    std::string s = row(r);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::uint8_t ScreenShot::attr(int r, int c) const {
    check_row(r);
    if (c < 0 || c >= COLS) throw std::out_of_range("screen column " + std::to_string(c));
    // Each cell has two hex digits: column 5 reads the digits at 10 and 11, and "1f" there gives
    // 1Fh.
    return static_cast<std::uint8_t>(std::stoi(attrs[r].substr(2 * c, 2), nullptr, 16));
}

std::optional<std::pair<int, int>> ScreenShot::find(std::string_view utf8) const {
    std::u32string wanted;
    std::size_t pos = 0;
    char32_t cp;
    while (pos < utf8.size() && frontend::decode_utf8(utf8, pos, cp)) wanted += cp;
    // Rows are searched one by one, so text that continues on the next row is not found. An empty
    // text matches at 0,0.
    for (int r = 0; r < static_cast<int>(cells.size()); ++r) {
        const std::size_t c = cells[r].find(wanted);
        if (c != std::u32string::npos) return std::pair{r, static_cast<int>(c)};
    }
    return std::nullopt;
}

std::string ScreenShot::dump() const {
    std::string out = "screen " + std::to_string(seq) + " (" + event + "), cursor " +
                      std::to_string(cursor_row) + "," + std::to_string(cursor_col) + "\n";
    for (int r = 0; r < static_cast<int>(cells.size()); ++r) {
        const std::string n = std::to_string(r);
        // With 25 rows n has one or two digits; a third would make the unsigned 2 - n.size() wrap
        // round.
        out += std::string(2 - n.size(), ' ') + n + "|" + row(r) + "|\n";
    }
    return out;
}

ScreenShot parse_screen_record(const std::string& line) {
    nlohmann::json j;
    // JSON errors, such as a missing key or a wrong type, are turned into runtime_error below. The
    // shape errors thrown in here have that type already and pass the handler by.
    try {
        j = nlohmann::json::parse(line);
        ScreenShot s;
        s.seq = j.at("seq").get<unsigned>();
        s.event = j.at("event").get<std::string>();
        if (j.contains("status")) s.status = j["status"].get<int>();
        // Every key wait says which question it is, or null.
        if (s.event == "key-wait") {
            const auto& q = j.at("question");
            // An unnamed question is stored as an empty string, so an unset one means that the
            // record is no key wait.
            s.question = q.is_null() ? std::string() : q.get<std::string>();
        }
        s.cursor_row = j.at("cursor").at("row").get<int>();
        s.cursor_col = j.at("cursor").at("col").get<int>();
        s.cursor_visible = j.at("cursor").at("visible").get<bool>();
        s.beeps = j.at("beeps").get<unsigned>();
        s.ms = j.at("ms").get<std::int64_t>();
        for (const auto& row : j.at("text")) s.cells.push_back(decode_row(row.get<std::string>()));
        for (const auto& row : j.at("attr")) s.attrs.push_back(row.get<std::string>());
        if (s.cells.size() != ROWS || s.attrs.size() != ROWS)
            throw std::runtime_error("screen log: a record has not 25 rows");
        for (const auto& a : s.attrs)
            if (a.size() != 2 * COLS) throw std::runtime_error("screen log: an attr row is short");
        return s;
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string("screen log: ") + e.what());
    }
}

std::vector<ScreenShot> read_screen_log(const std::string& path) {
    std::vector<ScreenShot> out;
    std::ifstream in(path);
    // A file that cannot be opened fails the first getline, which leaves the list empty. One
    // malformed line makes the whole read throw, and the records before it are lost.
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(parse_screen_record(line));
    return out;
}

} // namespace tl5test
