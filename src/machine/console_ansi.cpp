// The console's ANSI sequences: ESC [ row ; col H (or f), ESC [ n A/B/C/D,
// ESC [ 2 J, ESC [ K, ESC [ ... m, ESC [ s and ESC [ u. Others are ignored,
// as a DOS console driver ignores what it does not know.
#include "machine/console.hpp"

#include "machine/machine.hpp"

#include <algorithm>
#include <vector>

namespace machine {

namespace {

// The numbers of a parameter text; an empty one is 0, as is a missing one.
std::vector<int> numbers(const std::string& params) {
    std::vector<int> out{0};
    for (const char c : params) {
        if (c == ';')
            out.push_back(0);
        else if (c >= '0' && c <= '9')
            out.back() = std::min(out.back() * 10 + (c - '0'), 9999);
    }
    return out;
}

int at_least_one(int n) {
    return n == 0 ? 1 : n;
}

// ANSI colour numbers run red-green-blue; attribute bits blue-green-red.
constexpr std::uint8_t BIOS_COLOUR[] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr std::uint8_t DEFAULT_ATTR = 0x07;

std::uint8_t with_rendition(std::uint8_t attr, int n) {
    if (n == 0) return DEFAULT_ATTR;
    if (n == 1) return attr | 0x08;
    if (n == 5) return attr | 0x80;
    if (n == 7)
        return static_cast<std::uint8_t>((attr & 0x88) | ((attr & 0x07) << 4) |
                                         ((attr >> 4) & 0x07));
    if (n == 8) return static_cast<std::uint8_t>((attr & 0xF0) | ((attr >> 4) & 0x07));
    if (n >= 30 && n <= 37) return static_cast<std::uint8_t>((attr & 0xF8) | BIOS_COLOUR[n - 30]);
    if (n >= 40 && n <= 47)
        return static_cast<std::uint8_t>((attr & 0x8F) | (BIOS_COLOUR[n - 40] << 4));
    return attr;
}

void fill(Screen& s, int row, int from_col, std::uint8_t attr) {
    for (int col = from_col; col < Screen::COLS; ++col) s.at(row, col) = Cell{' ', attr};
}

} // namespace

void Console::apply_sequence(char final) {
    Screen& s = m_.screen;
    const std::vector<int> n = numbers(params_);
    const std::uint8_t blank = attr_.value_or(DEFAULT_ATTR);
    switch (final) {
    case 'H':
    case 'f':
        s.cursor_row = std::clamp(at_least_one(n[0]) - 1, 0, Screen::ROWS - 1);
        s.cursor_col = std::clamp(at_least_one(n.size() > 1 ? n[1] : 0) - 1, 0, Screen::COLS - 1);
        break;
    case 'A': s.cursor_row = std::max(0, s.cursor_row - at_least_one(n[0])); break;
    case 'B': s.cursor_row = std::min(Screen::ROWS - 1, s.cursor_row + at_least_one(n[0])); break;
    case 'C': s.cursor_col = std::min(Screen::COLS - 1, s.cursor_col + at_least_one(n[0])); break;
    case 'D': s.cursor_col = std::max(0, s.cursor_col - at_least_one(n[0])); break;
    case 'J':
        if (n[0] == 2) {
            for (int row = 0; row < Screen::ROWS; ++row) fill(s, row, 0, blank);
            s.cursor_row = 0;
            s.cursor_col = 0;
        }
        break;
    case 'K': fill(s, s.cursor_row, s.cursor_col, blank); break;
    case 'm': {
        std::uint8_t attr = attr_.value_or(DEFAULT_ATTR);
        for (const int r : n) attr = with_rendition(attr, r);
        attr_ = attr;
        break;
    }
    case 's':
        saved_row_ = s.cursor_row;
        saved_col_ = s.cursor_col;
        break;
    case 'u':
        s.cursor_row = saved_row_;
        s.cursor_col = saved_col_;
        break;
    default: break;
    }
    s.touch();
}

} // namespace machine
