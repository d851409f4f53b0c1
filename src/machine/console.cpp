#include "machine/console.hpp"

#include "machine/machine.hpp"

#include <algorithm>

namespace machine {

namespace {

constexpr std::uint8_t BLANK_ATTR = 0x07;
constexpr int TAB_WIDTH = 8;

void scroll_up(Screen& s) {
    for (int row = 1; row < Screen::ROWS; ++row)
        for (int col = 0; col < Screen::COLS; ++col) s.at(row - 1, col) = s.at(row, col);
    for (int col = 0; col < Screen::COLS; ++col)
        s.at(Screen::ROWS - 1, col) = Cell{' ', BLANK_ATTR};
    s.touch();
}

void line_feed(Screen& s) {
    if (s.cursor_row == Screen::ROWS - 1)
        scroll_up(s);
    else
        ++s.cursor_row;
}

constexpr char ESC = '\x1b';
// A sequence with longer parameters is dropped as a whole.
constexpr std::size_t MAX_PARAMS = 32;

// A printable character goes into the cell at the cursor, with attr or, when
// none is set, the cell's own attribute (BIOS teletype output in text mode).
void put_char(Screen& s, std::uint8_t ch, std::optional<std::uint8_t> attr) {
    s.put(s.cursor_row, s.cursor_col,
          Cell{ch, attr.value_or(s.at(s.cursor_row, s.cursor_col).attr)});
    if (++s.cursor_col == Screen::COLS) {
        s.cursor_col = 0;
        line_feed(s);
    }
}

} // namespace

void Console::write(const char* data, std::size_t n) {
    Screen& s = m_.screen;
    // Output goes on from wherever the cursor was left, within the screen.
    s.cursor_row = std::clamp(s.cursor_row, 0, Screen::ROWS - 1);
    s.cursor_col = std::clamp(s.cursor_col, 0, Screen::COLS - 1);
    for (std::size_t i = 0; i < n; ++i) {
        const char c = data[i];
        switch (state_) {
        case State::Text:
            if (c == ESC)
                state_ = State::Escape;
            else
                put(static_cast<std::uint8_t>(c));
            break;
        case State::Escape:
            state_ = State::Text;
            if (c == '[') {
                state_ = State::Sequence;
                params_.clear();
            } else {
                // Not a sequence: the escape character shows, as any other.
                put(static_cast<std::uint8_t>(ESC));
                if (c == ESC)
                    state_ = State::Escape;
                else
                    put(static_cast<std::uint8_t>(c));
            }
            break;
        case State::Sequence:
            if ((c >= '0' && c <= '9') || c == ';' || c == '=' || c == '?') {
                if (params_.size() <= MAX_PARAMS) params_ += c;
            } else {
                state_ = State::Text;
                if (params_.size() <= MAX_PARAMS) apply_sequence(c);
            }
            break;
        }
    }
    s.touch();
}

void Console::put(std::uint8_t ch) {
    Screen& s = m_.screen;
    switch (ch) {
    case '\r': s.cursor_col = 0; break;
    case '\n': line_feed(s); break;
    case '\b':
        if (s.cursor_col > 0) --s.cursor_col;
        break;
    case '\a': m_.beep(); break;
    case '\t':
        do put_char(s, ' ', attr_);
        while (s.cursor_col % TAB_WIDTH != 0);
        break;
    default: put_char(s, ch, attr_);
    }
}

void Console::clear() {
    Screen& s = m_.screen;
    for (int row = 0; row < Screen::ROWS; ++row)
        for (int col = 0; col < Screen::COLS; ++col)
            s.at(row, col) = Cell{' ', attr_.value_or(BLANK_ATTR)};
    s.cursor_row = 0;
    s.cursor_col = 0;
    s.touch();
}

} // namespace machine
