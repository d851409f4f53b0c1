// The stand-in's own screen: it clears the console and shows, in a double
// frame, what it read from the settings file and what its setport argument
// set up, drawn with the ANSI sequences a DOS console driver understands.
// Every row is placed by position and cut to the frame, so no text can run
// over a border or scroll the screen.
#pragma once

#include "ansi_output.hpp"

#include <string>
#include <vector>

namespace standin {

struct ScreenLine {
    std::string label; // empty: the value is a plain line of text
    std::string value;
};

struct ScreenSection {
    std::string title;
    std::vector<ScreenLine> lines;
};

struct SummaryScreen {
    std::string title;
    std::vector<ScreenSection> sections;
    std::string prompt; // the last line in the frame, e.g. "Press any key"
    bool monochrome = false;
    // Rows kept free under the frame for what the console shows after the
    // stand-in ends, so that it does not scroll the frame away.
    int rows_after = 0;
};

constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_COLS = 80;
// The frame covers rows 0 to FRAME_BOTTOM when nothing follows; the cursor is
// left below it, so that what the console shows next starts on the last row.
constexpr int FRAME_BOTTOM = SCREEN_ROWS - 2;
// The fewest rows of a frame: top, one line, divider, prompt, bottom.
constexpr int FRAME_MIN_ROWS = 5;

// The frame's last row: higher by the rows kept free after it, as far as the
// smallest frame allows.
int frame_bottom(const SummaryScreen& screen);

// The text of the rows 0 to frame_bottom(), SCREEN_COLS code page 437 bytes
// each. Values wrap inside the frame; what does not fit ends in "...".
std::vector<std::string> layout_rows(const SummaryScreen& screen);

// The bytes that draw the screen on an ANSI console: clear, each row at its
// position with the frame's and the text's colours, the cursor on the row
// under the frame.
// Utf8 is for a real terminal; the emulated console takes code page 437.
std::string draw(const SummaryScreen& screen, Encoding encoding);

} // namespace standin
