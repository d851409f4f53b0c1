/*
 * Renders the terminal screen inside a frame with a status line, sending only what changed. draw
 * builds the bytes of each row with row_bytes, compares them with drawn_, the copy from the
 * previous call, and returns the differing rows plus a cursor move. That copy stands for what the
 * console shows, so the caller has to output each returned string whole and in order.
 */
#include "terminal_view.hpp"

#include <cstdio>

namespace standin {

namespace {

constexpr int FRAME_ROWS = TERMINAL_ROWS + 3; // top, the area, the status, bottom
// Row 0 is the top rule and rows 1 to TERMINAL_ROWS hold the area, so the status comes next.
constexpr int STATUS_ROW = TERMINAL_ROWS + 1;
constexpr char TOP_LEFT = '\xC9', TOP_RIGHT = '\xBB', BOTTOM_LEFT = '\xC8', BOTTOM_RIGHT = '\xBC',
               HORIZONTAL = '\xCD', VERTICAL = '\xBA';
constexpr const char* TITLE = " TelvoraLink/5 terminal ";

std::string rule(char left, char right) {
    return std::string(1, left) + std::string(TERMINAL_COLS, HORIZONTAL) + right;
}

std::string two_digits(long n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02ld", n % 100);
    return text;
}

} // namespace

std::string status_text(const LineState& s) {
    std::string text = " " + s.port + "  " + std::to_string(s.rate) + " baud  ";
    // A line that is down wins over a carrier still noted in the state.
    if (s.line_down)
        text += "line down";
    else if (s.carrier)
        text += "carrier, online " + std::to_string(s.seconds_online / 3600) + ":" +
                two_digits(s.seconds_online / 60 % 60) + ":" + two_digits(s.seconds_online % 60);
    else
        text += "no carrier";
    const std::string key = std::string(HANG_UP_KEY) + " hangs up and ends ";
    // Also guards the subtraction, which is unsigned and would wrap round if the texts were wider
    // than the row. For the time above, 3725 seconds shows as 1:02:05.
    if (text.size() + key.size() < TERMINAL_COLS)
        text += std::string(TERMINAL_COLS - text.size() - key.size(), ' ');
    text += key;
    // Cuts an overlong text at the end, so the right border keeps its column.
    text.resize(TERMINAL_COLS, ' ');
    return text;
}

TerminalView::TerminalView(bool monochrome, Encoding encoding)
    : frame_(monochrome ? 0x0F : 0x1B), status_(monochrome ? 0x70 : 0x30), encoding_(encoding),
      drawn_(FRAME_ROWS) {}

std::string TerminalView::row_bytes(int row, const AnsiScreen& screen,
                                    const std::string& status) const {
    // Each row sets its own colours, since draw may send it without the rows before it.
    const std::string frame = sgr(frame_);
    if (row == 0) {
        std::string text = rule(TOP_LEFT, TOP_RIGHT);
        text.replace((text.size() - std::string(TITLE).size()) / 2, std::string(TITLE).size(),
                     TITLE);
        return frame + encoded(text, encoding_);
    }
    if (row == FRAME_ROWS - 1) return frame + encoded(rule(BOTTOM_LEFT, BOTTOM_RIGHT), encoding_);
    const std::string side = frame + encoded(std::string(1, VERTICAL), encoding_);
    if (row == STATUS_ROW) return side + sgr(status_) + status + side;
    // A row of the far end's screen: each run of one attribute in one go.
    std::string out = side;
    // Row 0 of the far end's screen lies under the top rule.
    const int r = row - 1;
    int col = 0;
    while (col < screen.cols()) {
        // Taken from the cell at col, so the loop below takes at least that cell and the outer
        // loop moves on.
        const std::uint8_t attr = screen.at(r, col).attr;
        std::string run;
        for (; col < screen.cols() && screen.at(r, col).attr == attr; ++col)
            run += static_cast<char>(screen.at(r, col).ch);
        out += sgr(attr) + encoded(run, encoding_);
    }
    return out + side;
}

std::string TerminalView::draw(const AnsiScreen& screen, const LineState& state) {
    std::string out;
    // Row 0 is empty only before the first draw, so the console is cleared once.
    if (drawn_.front().empty()) out += sgr(0x07) + "\x1b[2J";
    const std::string status = status_text(state);
    for (int row = 0; row < FRAME_ROWS; ++row) {
        std::string bytes = row_bytes(row, screen, status);
        // The bytes include the colours, so a change of attribute alone also redraws the row.
        if (bytes == drawn_[static_cast<std::size_t>(row)]) continue;
        out += move_to(row, 0) + bytes;
        drawn_[static_cast<std::size_t>(row)] = std::move(bytes);
    }
    // One further down and right, for the frame's top and left border.
    const int cursor_row = screen.cursor_row() + 1;
    const int cursor_col = screen.cursor_col() + 1;
    // Drawing a row moves the console's cursor, so it is put back even when its own position is
    // unchanged. With no change at all the result is empty.
    if (!out.empty() || cursor_row != cursor_row_ || cursor_col != cursor_col_) {
        out += sgr(0x07) + move_to(cursor_row, cursor_col);
        cursor_row_ = cursor_row;
        cursor_col_ = cursor_col;
    }
    return out;
}

} // namespace standin
