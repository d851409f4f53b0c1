/*
 * Plays a stream of text and ANSI sequences onto a grid of characters and attributes, as a DOS
 * console would. feed sorts the bytes with a small state machine: text goes to put, a finished
 * sequence to sequence, and both work on the same cursor, attribute and cells. The state lives in
 * the object, so a sequence may be split between two calls of feed. Replies to cursor queries are
 * collected in answers_ and not sent from here.
 */
#include "ansi_screen.hpp"

#include <algorithm>

namespace standin {

namespace {

constexpr char ESC = '\x1b';
// Light grey on black, what a reset returns to.
constexpr std::uint8_t DEFAULT_ATTR = 0x07;
constexpr int TAB_WIDTH = 8;
// A sequence with longer parameters is dropped as a whole.
constexpr std::size_t MAX_PARAMS = 32;
// Capping after every digit keeps the number small: at most 9999 * 10 + 9 is computed, far from
// overflowing an int.
constexpr int MAX_NUMBER = 9999;
// Answers wait here for the line; a far end that asks without end gets no more.
constexpr std::size_t MAX_ANSWERS = 1024;

// ANSI colour numbers run red-green-blue; attribute bits blue-green-red.
constexpr std::uint8_t BIOS_COLOUR[] = {0, 4, 2, 6, 1, 5, 3, 7};

// The result has at least one element, so n[0] can be read without a check. "5;10" gives {5, 10},
// ";5" gives {0, 5} and an empty string {0}; '=', '?' and spaces are skipped.
std::vector<int> numbers(const std::string& params) {
    std::vector<int> out{0};
    for (const char c : params) {
        if (c == ';')
            out.push_back(0);
        else if (c >= '0' && c <= '9')
            out.back() = std::min(out.back() * 10 + (c - '0'), MAX_NUMBER);
    }
    return out;
}

// For cursor movements a missing parameter, which numbers() gives as 0, and a written 0 both mean
// 1.
int at_least_one(int n) {
    return n == 0 ? 1 : n;
}

} // namespace

AnsiScreen::AnsiScreen(int rows, int cols)
    : rows_(rows), cols_(cols), cells_(static_cast<std::size_t>(rows * cols)) {}

void AnsiScreen::feed(std::string_view bytes) {
    for (const char c : bytes) {
        switch (state_) {
        case State::Text:
            if (c == ESC)
                state_ = State::Escape;
            else
                put(static_cast<std::uint8_t>(c));
            break;
        case State::Escape:
            if (c == '[') {
                state_ = State::Sequence;
                // Both are reset here, so nothing of an earlier sequence reaches this one.
                params_.clear();
                params_too_long_ = false;
            } else if (c == '(' || c == ')') {
                state_ = State::Charset; // a character set chosen: one more byte
            } else {
                // ESC and anything but [ is no sequence of a DOS console;
                // both are dropped.
                state_ = c == ESC ? State::Escape : State::Text;
            }
            break;
        // The byte that names the character set is swallowed, or it would show up as text.
        case State::Charset: state_ = State::Text; break;
        case State::Sequence:
            if ((c >= '0' && c <= '9') || c == ';' || c == '=' || c == '?' || c == ' ') {
                // An overlong sequence is still read up to its final byte, so that its tail is not
                // printed as text.
                if (params_.size() < MAX_PARAMS)
                    params_ += c;
                else
                    params_too_long_ = true;
            } else {
                // A byte that is no parameter character ends the sequence and names the command.
                state_ = State::Text;
                if (!params_too_long_) sequence(c);
            }
            break;
        }
    }
}

void AnsiScreen::put(std::uint8_t ch) {
    switch (ch) {
    case '\0': return; // padding
    case '\r': col_ = 0; return;
    case '\n': line_feed(); return;
    case '\b':
        if (col_ > 0) --col_;
        return;
    case '\a': ++bells_; return;
    // Goes to the next multiple of 8 without erasing the cells between: column 5 goes to 8. On 80
    // columns, 75 would go to 80 and is held at 79.
    case '\t': col_ = std::min(cols_ - 1, (col_ / TAB_WIDTH + 1) * TAB_WIDTH); return;
    case '\f':
        erase(0, 0, cols_);
        for (int r = 1; r < rows_; ++r) erase(r, 0, cols_);
        row_ = col_ = 0;
        return;
    default: break;
    }
    cells_[index(row_, col_)] = TermCell{ch, attr_};
    // Wraps as soon as the last column is filled, so col_ stays a valid index. A character in the
    // bottom right cell therefore scrolls the screen.
    if (++col_ == cols_) {
        col_ = 0;
        line_feed();
    }
}

void AnsiScreen::line_feed() {
    if (row_ + 1 < rows_) {
        ++row_;
        return;
    }
    // Scrolls up one row by moving the cells back by a row's length, which relies on the rows
    // lying one after another. The ranges overlap, but copying forwards to an earlier place is
    // allowed.
    std::move(cells_.begin() + cols_, cells_.end(), cells_.begin());
    erase(rows_ - 1, 0, cols_);
}

// Clears the columns from `from` up to but not including `to`, with the current attribute, so
// erased areas take on the background colour in force.
void AnsiScreen::erase(int row, int from, int to) {
    for (int c = std::max(from, 0); c < std::min(to, cols_); ++c)
        cells_[index(row, c)] = TermCell{' ', attr_};
}

// Parameters act in order on the attribute left by the one before: 0;1;33;44 goes through 07h, 0Fh
// and 0Eh to 1Eh. An empty list arrives as a single 0 and so resets. Reverse (7) swaps the two
// colours but leaves bright and blink in place, turning 1Eh into 69h; hidden (8) copies the
// background into the foreground and drops bright.
void AnsiScreen::rendition(const std::vector<int>& n) {
    for (const int r : n) {
        if (r == 0)
            attr_ = DEFAULT_ATTR;
        else if (r == 1)
            attr_ |= 0x08;
        else if (r == 22)
            attr_ &= 0xF7;
        else if (r == 5)
            attr_ |= 0x80;
        else if (r == 25)
            attr_ &= 0x7F;
        else if (r == 7)
            attr_ = static_cast<std::uint8_t>((attr_ & 0x88) | ((attr_ & 0x07) << 4) |
                                              ((attr_ >> 4) & 0x07));
        else if (r == 8)
            attr_ = static_cast<std::uint8_t>((attr_ & 0xF0) | ((attr_ >> 4) & 0x07));
        else if (r >= 30 && r <= 37)
            attr_ = static_cast<std::uint8_t>((attr_ & 0xF8) | BIOS_COLOUR[r - 30]);
        else if (r == 39)
            attr_ = static_cast<std::uint8_t>((attr_ & 0xF8) | 0x07);
        else if (r >= 40 && r <= 47)
            attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | (BIOS_COLOUR[r - 40] << 4));
        else if (r == 49)
            attr_ &= 0x8F;
    }
}

void AnsiScreen::sequence(char final) {
    const std::vector<int> n = numbers(params_);
    const int first = n[0];
    const int second = n.size() > 1 ? n[1] : 0;
    switch (final) {
    case 'H':
    case 'f':
        // Positions are counted from 1 in the sequence and from 0 here: 12;40 becomes row 11,
        // column 39. Values too large stop at the edge, so 999;999 is the bottom right corner.
        row_ = std::clamp(at_least_one(first) - 1, 0, rows_ - 1);
        col_ = std::clamp(at_least_one(second) - 1, 0, cols_ - 1);
        break;
    // The relative moves stop at the edge and, unlike a line feed, do not scroll.
    case 'A': row_ = std::max(0, row_ - at_least_one(first)); break;
    case 'B': row_ = std::min(rows_ - 1, row_ + at_least_one(first)); break;
    case 'C': col_ = std::min(cols_ - 1, col_ + at_least_one(first)); break;
    case 'D': col_ = std::max(0, col_ - at_least_one(first)); break;
    case 'E': row_ = std::min(rows_ - 1, row_ + at_least_one(first)), col_ = 0; break;
    case 'F': row_ = std::max(0, row_ - at_least_one(first)), col_ = 0; break;
    case 'G': col_ = std::clamp(at_least_one(first) - 1, 0, cols_ - 1); break;
    case 'd': row_ = std::clamp(at_least_one(first) - 1, 0, rows_ - 1); break;
    case 'J':
        if (first == 0) {
            // Forms 0 and 1 leave the cursor where it is, and both include the cell under it,
            // hence col_ + 1 as the end below.
            erase(row_, col_, cols_);
            for (int r = row_ + 1; r < rows_; ++r) erase(r, 0, cols_);
        } else if (first == 1) {
            for (int r = 0; r < row_; ++r) erase(r, 0, cols_);
            erase(row_, 0, col_ + 1);
        } else if (first == 2) {
            for (int r = 0; r < rows_; ++r) erase(r, 0, cols_);
            row_ = col_ = 0; // as the DOS console driver does
        }
        break;
    case 'K':
        if (first == 0)
            erase(row_, col_, cols_);
        else if (first == 1)
            erase(row_, 0, col_ + 1);
        else if (first == 2)
            erase(row_, 0, cols_);
        break;
    case 'm': rendition(n); break;
    // There is one saved position, so a second save replaces the first.
    case 's':
        saved_row_ = row_;
        saved_col_ = col_;
        break;
    case 'u':
        row_ = saved_row_;
        col_ = saved_col_;
        break;
    // numbers() skips '?', so the private form ?6 would look like a plain 6 and has to be told
    // apart by the raw parameters. The limit is tested before adding, so the last answer may run a
    // little past it.
    case 'n':
        // Boards find out whether the terminal knows ANSI by asking where
        // its cursor is.
        if (first == 6 && params_.find('?') == std::string::npos && answers_.size() < MAX_ANSWERS)
            answers_ += "\x1b[" + std::to_string(row_ + 1) + ";" + std::to_string(col_ + 1) + "R";
        break;
    default: break; // what a DOS console does not know, it ignores
    }
}

} // namespace standin
