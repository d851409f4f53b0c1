/*
 * Lays a SummaryScreen out as fixed-width rows of code page 437 bytes and turns them into one
 * string of ANSI output. layout_rows builds the top rule, takes the wrapped body from body_lines,
 * fits it to the room frame_bottom leaves, and closes with the prompt and the bottom rule. draw
 * then positions and colours each row. Widths are counted in code page bytes throughout, so
 * encoding comes last, when the rows are already cut and padded.
 */
#include "summary_screen.hpp"

#include "ansi_output.hpp"

#include <algorithm>
#include <cstdint>

namespace standin {

namespace {

constexpr int INNER = SCREEN_COLS - 4; // inside "║ " ... " ║"
// Includes the blank after the label: body_lines cuts a label to 17 bytes and pads it to 18.
constexpr int LABEL_WIDTH = 18;

// Code page 437 bytes of the double frame and its single divider.
constexpr char TOP_LEFT = '\xC9', TOP_RIGHT = '\xBB', BOTTOM_LEFT = '\xC8', BOTTOM_RIGHT = '\xBC',
               HORIZONTAL = '\xCD', VERTICAL = '\xBA', DIVIDER_LEFT = '\xC7',
               DIVIDER_RIGHT = '\xB6', DIVIDER = '\xC4';

// Text from the settings file may hold any byte; a control character would
// act on the console instead of showing.
std::string shown(const std::string& text) {
    // Replaces byte for byte, so the length stays the same. Bytes from 0x80 up are kept, as code
    // page 437 has characters there.
    std::string out = text;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') c = '?';
    return out;
}

// Breaks text at blanks into pieces of at most width bytes; a longer word
// is cut.
std::vector<std::string> wrap(const std::string& text, std::size_t width) {
    // Example with width 5: "ab cdefgh" gives "ab", "cdefg" and "h". The long word does not fit
    // behind "ab", so that line is closed first, and then the word is cut at 5.
    std::vector<std::string> lines;
    std::string line;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        std::size_t end = text.find(' ', i);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(i, end - i);
        i = end;
        while (!word.empty()) {
            // With a full line this subtraction wraps round to a huge number; the test of
            // line.size() < width below keeps that value from being used.
            const std::size_t room = line.empty() ? width : width - line.size() - 1;
            if (line.size() < width && word.size() <= room) {
                line += (line.empty() ? "" : " ") + word;
                word.clear();
            } else if (line.empty()) {
                lines.push_back(word.substr(0, width));
                word.erase(0, width);
            } else {
                lines.push_back(line);
                line.clear();
            }
        }
    }
    // Empty text still gives one empty line, so a label without a value keeps its row.
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

// Cuts as well as pads: resize drops what goes beyond width.
std::string padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

std::string framed(const std::string& inner) {
    return std::string(1, VERTICAL) + " " + padded(inner, INNER) + " " + VERTICAL;
}

std::string rule(char left, char fill, char right) {
    return std::string(1, left) + std::string(SCREEN_COLS - 2, fill) + right;
}

std::string top_row(const std::string& title) {
    std::string row = rule(TOP_LEFT, HORIZONTAL, TOP_RIGHT);
    // Cut to 74 bytes, 76 with its blanks, so the corners and some of the rule stay visible. A
    // title of 25 bytes makes a label of 27, which starts at column (80 - 27) / 2 = 26.
    const std::string label = " " + shown(title).substr(0, SCREEN_COLS - 6) + " ";
    row.replace((SCREEN_COLS - label.size()) / 2, label.size(), label);
    return row;
}

// The inner lines of the frame: sections with their labelled values, a blank
// between sections.
std::vector<std::string> body_lines(const SummaryScreen& screen) {
    std::vector<std::string> lines;
    for (const ScreenSection& section : screen.sections) {
        if (!lines.empty()) lines.emplace_back();
        lines.push_back(shown(section.title).substr(0, INNER));
        for (const ScreenLine& line : section.lines) {
            if (line.label.empty()) {
                for (const std::string& piece : wrap(shown(line.value), INNER - 2))
                    lines.push_back("  " + piece);
                continue;
            }
            const std::string label =
                padded(shown(line.label).substr(0, LABEL_WIDTH - 1), LABEL_WIDTH);
            bool first = true;
            // The value gets 76 - 2 - 18 = 56 columns. Further pieces are indented by the label's
            // width, so they line up under the first.
            for (const std::string& piece : wrap(shown(line.value), INNER - 2 - LABEL_WIDTH)) {
                lines.push_back("  " + (first ? label : std::string(LABEL_WIDTH, ' ')) + piece);
                first = false;
            }
        }
    }
    return lines;
}

// Colours as attribute bytes (background << 4 | foreground, 8 = bright).
struct Colours {
    std::uint8_t frame, text;
};

Colours colours_of(const SummaryScreen& screen) {
    if (screen.monochrome) return {0x0F, 0x07};
    return {0x1B, 0x1F}; // bright cyan and bright white on blue
}

} // namespace

int frame_bottom(const SummaryScreen& screen) {
    // With rows_after 0 the last row is 23, with 5 it is 18, and with 30 it stops at 4. A negative
    // count is taken as 0.
    return std::max(FRAME_BOTTOM - std::max(screen.rows_after, 0), FRAME_MIN_ROWS - 1);
}

std::vector<std::string> layout_rows(const SummaryScreen& screen) {
    std::vector<std::string> rows;
    rows.push_back(top_row(screen.title));
    // Rows left for the body: all but the top, the divider, the prompt and the bottom.
    const auto room = static_cast<std::size_t>(frame_bottom(screen) + 1 - (FRAME_MIN_ROWS - 1));
    // The room is 20 lines when frame_bottom is 23 and 1 when it is 4, so body.back() below has a
    // line to work on whenever the body is cut.
    std::vector<std::string> body = body_lines(screen);
    if (body.size() > room) {
        body.resize(room);
        // Cut or padded to 73 bytes first, so the dots end exactly at the inner edge.
        body.back() = padded(body.back(), INNER - 3) + "...";
    }
    for (const std::string& line : body) rows.push_back(framed(line));
    while (rows.size() < room + 1) rows.push_back(framed(""));
    rows.push_back(rule(DIVIDER_LEFT, DIVIDER, DIVIDER_RIGHT));
    rows.push_back(framed(shown(screen.prompt).substr(0, INNER)));
    rows.push_back(rule(BOTTOM_LEFT, HORIZONTAL, BOTTOM_RIGHT));
    return rows;
}

std::string draw(const SummaryScreen& screen, Encoding encoding) {
    const Colours colours = colours_of(screen);
    // The plain attribute goes first because many consoles clear with the current colours.
    std::string out = sgr(0x07) + "\x1b[2J";
    const std::vector<std::string> rows = layout_rows(screen);
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const std::string& text = rows[static_cast<std::size_t>(row)];
        out += move_to(row, 0);
        // Only side rows begin with the vertical bar; the rules begin with a corner or a divider
        // end and take the frame colour whole.
        const bool inner = text.front() == VERTICAL;
        if (!inner) {
            out += sgr(colours.frame) + encoded(text, encoding);
            continue;
        }
        // Split before encoding, while one column is still one byte; a border character takes
        // several bytes in UTF-8.
        out += sgr(colours.frame) + encoded(text.substr(0, 1), encoding);
        out += sgr(colours.text) + encoded(text.substr(1, SCREEN_COLS - 2), encoding);
        out += sgr(colours.frame) + encoded(text.substr(SCREEN_COLS - 1), encoding);
    }
    // rows.size() is the row just under the frame: 24, the last of the screen, for a full frame of
    // 24 rows.
    out += sgr(0x07) + move_to(static_cast<int>(rows.size()), 0);
    return out;
}

} // namespace standin
