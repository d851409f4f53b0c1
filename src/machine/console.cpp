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

// A printable character goes into the cell at the cursor; the cell keeps
// its attribute, as the BIOS teletype output does in text mode.
void put_char(Screen& s, std::uint8_t ch) {
    s.put(s.cursor_row, s.cursor_col, Cell{ch, s.at(s.cursor_row, s.cursor_col).attr});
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
        const auto ch = static_cast<std::uint8_t>(data[i]);
        switch (ch) {
        case '\r': s.cursor_col = 0; break;
        case '\n': line_feed(s); break;
        case '\b':
            if (s.cursor_col > 0) --s.cursor_col;
            break;
        case '\a': m_.beep(); break;
        case '\t':
            do put_char(s, ' ');
            while (s.cursor_col % TAB_WIDTH != 0);
            break;
        default: put_char(s, ch);
        }
    }
    s.touch();
}

void Console::clear() {
    Screen& s = m_.screen;
    for (int row = 0; row < Screen::ROWS; ++row)
        for (int col = 0; col < Screen::COLS; ++col) s.at(row, col) = Cell{' ', BLANK_ATTR};
    s.cursor_row = 0;
    s.cursor_col = 0;
    s.touch();
}

} // namespace machine
