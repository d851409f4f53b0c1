/*
 * Turns successive screens into terminal output and appends each difference to a recording file as
 * one JSON line. A frame is compared with the last screen written; the changed cells become escape
 * sequences and UTF-8 text, which is then escaped for JSON and flushed. The stored screen, the
 * last time and the first write error carry over between calls, so frames must arrive in playing
 * order.
 */
#include "frontend/asciicast.hpp"

#include "frontend/cp437.hpp"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace frontend {

namespace {

using machine::Screen;

// The BIOS numbers colours with blue in bit 0, ANSI with red.
int ansi_colour(int bios) {
    // Swaps bits 0 and 2 and keeps green in bit 1: blue 1 becomes 4, and 6 (red and green) becomes
    // 3.
    return ((bios & 1) << 2) | (bios & 2) | ((bios & 4) >> 2);
}

std::string sgr(std::uint8_t attr) {
    const int fg = attr & 0x0F;
    // The leading 0 clears a blink left by the previous cell. Attribute 0x1E gives 0;93;44: bright
    // foreground 6 maps to 3, background 1 to 4.
    std::string out = "\x1b[0;" + std::to_string(((fg & 8) != 0 ? 90 : 30) + ansi_colour(fg & 7)) +
                      ";" + std::to_string(40 + ansi_colour((attr >> 4) & 7));
    if ((attr & 0x80) != 0) out += ";5";
    return out + "m";
}

std::string move_to(int row, int col) {
    return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}

bool same_cursor(const Screen& a, const Screen& b) {
    return a.cursor_row == b.cursor_row && a.cursor_col == b.cursor_col &&
           a.cursor_type.visible() == b.cursor_type.visible();
}

// The cells of one row from `first` to `last`, in their colours; attr is
// the colour the terminal is in, -1 when unknown.
void append_cells(std::string& out, const Screen& s, int row, int first, int last, int& attr) {
    out += move_to(row, first);
    for (int col = first; col <= last; ++col) {
        const machine::Cell cell = s.at(row, col);
        if (cell.attr != attr) {
            out += sgr(cell.attr);
            attr = cell.attr;
        }
        append_utf8(out, cell.ch == 0 ? U' ' : cp437_to_unicode(cell.ch));
    }
}

} // namespace

std::string screen_changes(const Screen* before, const Screen& after) {
    std::string out;
    // No cell has attribute -1, so the first cell drawn sets its colour; after that the colour
    // carries over from row to row.
    int attr = -1;
    if (before == nullptr) out += "\x1b[0m\x1b[2J";
    for (int row = 0; row < Screen::ROWS; ++row) {
        int first = -1, last = -1;
        for (int col = 0; col < Screen::COLS; ++col)
            if (before == nullptr || !(before->at(row, col) == after.at(row, col))) {
                // One span per row: changes at columns 3 and 9 redraw 3 to 9, including the
                // unchanged cells between them.
                if (first < 0) first = col;
                last = col;
            }
        if (first >= 0) append_cells(out, after, row, first, last, attr);
    }
    // A cursor that moved or changed visibility still needs output even when no cell differs.
    if (out.empty() && before != nullptr && same_cursor(*before, after)) return out;
    out += "\x1b[0m";
    if (Screen::inside(after.cursor_row, after.cursor_col))
        out += move_to(after.cursor_row, after.cursor_col);
    out += after.cursor_type.visible() && Screen::inside(after.cursor_row, after.cursor_col)
               ? "\x1b[?25h"
               : "\x1b[?25l";
    return out;
}

std::string json_string_text(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (const char c : text) {
        // Where char is signed, UTF-8 bytes would be negative and pass for control characters
        // without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", byte);
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

Asciicast::Asciicast(const std::string& path, std::optional<std::int64_t> timestamp)
    : file_(std::fopen(path.c_str(), "w")) {
    if (!file_)
        throw std::runtime_error("cannot write the cast " + path + ": " + std::strerror(errno));
    std::string header = "{\"version\":2,\"width\":" + std::to_string(Screen::COLS) +
                         ",\"height\":" + std::to_string(Screen::ROWS);
    if (timestamp) header += ",\"timestamp\":" + std::to_string(*timestamp);
    header += ",\"title\":\"TelvoraLink/5 Installation\"}";
    put(header);
}

void Asciicast::frame(std::int64_t ms, const Screen& screen) {
    const std::string text = screen_changes(shown_ ? &*shown_ : nullptr, screen);
    if (text.empty()) return;
    shown_ = screen;
    // An earlier time is raised to the last one: 1200 after 1500 is written as 1.500.
    if (ms > last_ms_) last_ms_ = ms;
    char time[32];
    std::snprintf(time, sizeof time, "%lld.%03lld", static_cast<long long>(last_ms_ / 1000),
                  static_cast<long long>(last_ms_ % 1000));
    put("[" + std::string(time) + ",\"o\",\"" + json_string_text(text) + "\"]");
}

// Flushed at once, so that a run that dies still leaves a recording to play.
void Asciicast::put(const std::string& line) {
    std::fputs(line.c_str(), file_.get());
    std::fputc('\n', file_.get());
    // Keeps the first error only; EIO stands in when errno is 0, so a failure is never recorded as
    // success.
    if ((std::fflush(file_.get()) != 0 || std::ferror(file_.get())) && write_error_ == 0)
        write_error_ = errno != 0 ? errno : EIO;
}

} // namespace frontend
