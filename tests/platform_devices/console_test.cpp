/*
 * Checks how text written to the machine's console changes the cursor, the cells and the front
 * end. Two tables drive it, one for plain control characters and one for escape sequences, and
 * each case runs on a new machine that starts blank with attribute 0x07. Further tests cover
 * scrolling, the bell and clearing, then the runtime calls for printing, time, break handling and
 * far memory. Results are read straight from the screen's cells, with rows and columns counted
 * from 0.
 */
#include "device_fixture.hpp"
#include "platform/os2.hpp"
#include "platform/rtl_misc.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using devices_test::Bound;
using machine::Cell;

namespace {

// Gives a row's characters without its trailing blanks, so a blank row becomes an empty string.
// Leading blanks stay, which lets a test see the column where text begins.
std::string row_text(const machine::Screen& s, int row) {
    std::string out;
    for (int c = 0; c < machine::Screen::COLS; ++c) out += static_cast<char>(s.at(row, c).ch);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// One write from a given cursor position, with the cursor and the end of one row expected
// afterwards.
struct TeletypeCase {
    const char* name;
    int start_row, start_col;
    std::string text; // through Console::write, untranslated
    int row, col;     // cursor afterwards
    int check_row;
    const char* check_text;
};

std::ostream& operator<<(std::ostream& os, const TeletypeCase& c) {
    return os << c.name;
}

// Tab stops lie every 8 columns: in "ab\tc\td" the c lands in column 8 and the d in 16, leaving
// the cursor at 17. From column 78, "abcd" puts a and b in 78 and 79, then c and d on the next
// row. Backspace moves without erasing and stops at column 0, so after four of them X goes in
// front of the ab that is still there.
const TeletypeCase TELETYPE_CASES[] = {
    {.name = "cr_lf",
     .start_row = 2,
     .start_col = 1,
     .text = "ab\r\ncd",
     .row = 3,
     .col = 2,
     .check_row = 3,
     .check_text = "cd"},
    {.name = "lf_keeps_column",
     .start_row = 2,
     .start_col = 1,
     .text = "ab\ncd",
     .row = 3,
     .col = 5,
     .check_row = 3,
     .check_text = "   cd"},
    {.name = "cr_returns",
     .start_row = 0,
     .start_col = 0,
     .text = "abc\rX",
     .row = 0,
     .col = 1,
     .check_row = 0,
     .check_text = "Xbc"},
    {.name = "tab_to_next_eighth",
     .start_row = 0,
     .start_col = 0,
     .text = "ab\tc\td",
     .row = 0,
     .col = 17,
     .check_row = 0,
     .check_text = "ab      c       d"},
    {.name = "tab_on_a_stop_moves_a_full_step",
     .start_row = 0,
     .start_col = 8,
     .text = "\tx",
     .row = 0,
     .col = 17,
     .check_row = 0,
     .check_text = "                x"},
    {.name = "wrap_at_80",
     .start_row = 5,
     .start_col = 78,
     .text = "abcd",
     .row = 6,
     .col = 2,
     .check_row = 6,
     .check_text = "cd"},
    {.name = "backspace_stops_at_column_0",
     .start_row = 1,
     .start_col = 1,
     .text = "ab\b\b\b\bX",
     .row = 1,
     .col = 1,
     .check_row = 1,
     .check_text = "Xab"},
};

class Teletype : public ::testing::TestWithParam<TeletypeCase> {};

TEST_P(Teletype, MovesTheCursorAsDosDoes) {
    const TeletypeCase& c = GetParam();
    Bound b;
    // The cursor is placed directly in the screen state, so the write under test is the first
    // thing to move it.
    b.screen().cursor_row = c.start_row;
    b.screen().cursor_col = c.start_col;
    b.machine().console.write(c.text.data(), c.text.size());
    EXPECT_EQ(b.screen().cursor_row, c.row);
    EXPECT_EQ(b.screen().cursor_col, c.col);
    const std::string want = c.check_text;
    const std::string got = row_text(b.screen(), c.check_row);
    // Compares the tail of the row with the expected text. A row shorter than that is compared
    // whole, and so fails without an out-of-range substr.
    EXPECT_EQ(got.substr(got.size() >= want.size() ? got.size() - want.size() : 0), want);
}

INSTANTIATE_TEST_SUITE_P(Cases, Teletype, ::testing::ValuesIn(TELETYPE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Console, ScrollsTheWholeScreenAtTheBottom) {
    Bound b;
    const BYTE attr = 0x1F;
    VioWrtCharStrAtt("top", 3, 0, 0, &attr, 0);
    VioWrtCharStrAtt("second", 6, 1, 0, &attr, 0);
    VioWrtCharStrAtt("bottom", 6, 24, 0, &attr, 0);
    b.screen().cursor_row = 24;
    b.screen().cursor_col = 79;
    b.machine().console.write("!X", 2); // '!' fills the last cell, X wraps and scrolls
    // After one scroll "top" is gone and the other rows stand one higher, the '!' included. The
    // new bottom row is blank with 0x07 and does not take over the 0x1F of the old one.
    EXPECT_EQ(row_text(b.screen(), 0), "second");
    EXPECT_EQ(row_text(b.screen(), 23).substr(0, 6), "bottom");
    EXPECT_EQ(b.screen().at(23, 79).ch, '!');
    EXPECT_EQ(b.screen().at(24, 0), (Cell{'X', 0x07}));
    EXPECT_EQ(b.screen().at(24, 1), (Cell{' ', 0x07}));
    EXPECT_EQ(b.screen().at(0, 0).attr, 0x1F) << "scrolled cells keep their attributes";
    EXPECT_EQ(b.screen().cursor_row, 24);
    EXPECT_EQ(b.screen().cursor_col, 1);
}

TEST(Console, KeepsCellAttributesAndBeepsOnBell) {
    Bound b;
    // Cells are given an unusual attribute first, to show that plain text replaces the character
    // and leaves the colour alone.
    const BYTE cell[2] = {' ', 0x4E};
    VioWrtNCell(cell, 3, 0, 0, 0);
    b.machine().console.write("a\ab", 3);
    EXPECT_EQ(b.screen().at(0, 0), (Cell{'a', 0x4E}));
    // The bell takes no cell, so b follows a directly. The beep must be counted by the machine and
    // also reach the front end, once each.
    EXPECT_EQ(b.screen().at(0, 1), (Cell{'b', 0x4E}));
    EXPECT_EQ(b.machine().beeps, 1u);
    EXPECT_EQ(b.fe.beeps, 1);
}

TEST(Console, ClearBlanksTheScreenAndHomesTheCursor) {
    Bound b;
    const BYTE cell[2] = {'#', 0x0F};
    // 2000 cells are the full 80 by 25 screen, so no cell is blank before the clear.
    VioWrtNCell(cell, 2000, 0, 0, 0);
    VioSetCurPos(12, 40, 0);
    b.machine().console.clear();
    // ASSERT ends the test at the first wrong cell, which avoids up to 2000 failure messages.
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) ASSERT_EQ(b.screen().at(r, c), (Cell{' ', 0x07}));
    EXPECT_EQ(b.screen().cursor_row, 0);
    EXPECT_EQ(b.screen().cursor_col, 0);
}

// One case of escape sequences. The text is a list of writes because a sequence may arrive in
// pieces, and the parser has to carry its state from one write to the next.
struct AnsiCase {
    const char* name;
    std::vector<std::string> writes; // one Console::write each
    int row, col;                    // cursor afterwards
    int cell_row, cell_col;
    Cell cell; // the cell there afterwards
};

std::ostream& operator<<(std::ostream& os, const AnsiCase& c) {
    return os << c.name;
}

// Positions in the sequences count from 1 and the expected ones from 0, so 5;10 puts x at row 4,
// column 9. Colours combine into one attribute: 1;33;44 is bright yellow on blue, 0x1E, and 5;7
// swaps 0x07 to 0x70 and adds the blink bit for 0xF0. In "moves" the row goes 9, 7, 10 and the
// column 9, 13, 8. Erased cells take the current colours, hence 0x47 after 41. An overlong
// sequence vanishes with its final letter, so y is the first thing shown.
const AnsiCase ANSI_CASES[] = {
    {.name = "position",
     .writes = {"\x1b[5;10Hx"},
     .row = 4,
     .col = 10,
     .cell_row = 4,
     .cell_col = 9,
     .cell = {'x', 0x07}},
    {.name = "position_f_and_defaults",
     .writes = {"abc\x1b[;3fx"},
     .row = 0,
     .col = 3,
     .cell_row = 0,
     .cell_col = 2,
     .cell = {'x', 0x07}},
    {.name = "home",
     .writes = {"\x1b[9;9H\x1b[Hx"},
     .row = 0,
     .col = 1,
     .cell_row = 0,
     .cell_col = 0,
     .cell = {'x', 0x07}},
    {.name = "position_clamped",
     .writes = {"\x1b[99;999H"},
     .row = 24,
     .col = 79,
     .cell_row = 24,
     .cell_col = 79,
     .cell = {' ', 0x07}},
    {.name = "split_across_writes",
     .writes = {"\x1b", "[3;", "4Hx"},
     .row = 2,
     .col = 4,
     .cell_row = 2,
     .cell_col = 3,
     .cell = {'x', 0x07}},
    {.name = "colours",
     .writes = {"\x1b[1;33;44mA"},
     .row = 0,
     .col = 1,
     .cell_row = 0,
     .cell_col = 0,
     .cell = {'A', 0x1E}},
    {.name = "reset",
     .writes = {"\x1b[1;33;44m\x1b[0mB"},
     .row = 0,
     .col = 1,
     .cell_row = 0,
     .cell_col = 0,
     .cell = {'B', 0x07}},
    {.name = "reverse_and_blink",
     .writes = {"\x1b[5;7mR"},
     .row = 0,
     .col = 1,
     .cell_row = 0,
     .cell_col = 0,
     .cell = {'R', 0xF0}},
    {.name = "moves",
     .writes = {"\x1b[10;10H\x1b[2A\x1b[3B\x1b[4C\x1b[5Dm"},
     .row = 10,
     .col = 9,
     .cell_row = 10,
     .cell_col = 8,
     .cell = {'m', 0x07}},
    {.name = "moves_stop_at_edges",
     .writes = {"\x1b[99A\x1b[99De"},
     .row = 0,
     .col = 1,
     .cell_row = 0,
     .cell_col = 0,
     .cell = {'e', 0x07}},
    {.name = "save_restore",
     .writes = {"\x1b[3;3H\x1b[s\x1b[20;20H\x1b[uS"},
     .row = 2,
     .col = 3,
     .cell_row = 2,
     .cell_col = 2,
     .cell = {'S', 0x07}},
    {.name = "erase_line_with_colour",
     .writes = {"abcdef\x1b[1;3H\x1b[41m\x1b[K"},
     .row = 0,
     .col = 2,
     .cell_row = 0,
     .cell_col = 3,
     .cell = {' ', 0x47}},
    {.name = "erase_display",
     .writes = {"abc\x1b[44m\x1b[2J"},
     .row = 0,
     .col = 0,
     .cell_row = 0,
     .cell_col = 1,
     .cell = {' ', 0x17}},
    {.name = "unknown_sequence_ignored",
     .writes = {"\x1b[6nz"},
     .row = 0,
     .col = 1,
     .cell_row = 0,
     .cell_col = 0,
     .cell = {'z', 0x07}},
    {.name = "escape_without_bracket_shows",
     .writes = {"\x1bQ"},
     .row = 0,
     .col = 2,
     .cell_row = 0,
     .cell_col = 0,
     .cell = {0x1B, 0x07}},
    {.name = "overlong_sequence_dropped",
     .writes = {"\x1b[" + std::string(40, '1') + "Hy"},
     .row = 0,
     .col = 1,
     .cell_row = 0,
     .cell_col = 0,
     .cell = {'y', 0x07}},
};

class Ansi : public ::testing::TestWithParam<AnsiCase> {};

TEST_P(Ansi, SequencesActAsADosConsoleDriver) {
    const AnsiCase& c = GetParam();
    Bound b;
    // Each piece is a separate call, which is what makes the split case meaningful.
    for (const std::string& w : c.writes) b.machine().console.write(w.data(), w.size());
    EXPECT_EQ(b.screen().cursor_row, c.row);
    EXPECT_EQ(b.screen().cursor_col, c.col);
    EXPECT_EQ(b.screen().at(c.cell_row, c.cell_col), c.cell);
}

INSTANTIATE_TEST_SUITE_P(Cases, Ansi, ::testing::ValuesIn(ANSI_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RtPrintf, FormatsAsATextModeStreamAndCopiesToTheFrontEnd) {
    Bound b;
    VioSetCurPos(2, 1, 0);
    const int n = rt_printf("\nThank you for using %s\n\n", "TelvoraLink/5");
    // The count is of characters before newline translation: 1 + 20 + 13 + 2 = 36.
    EXPECT_EQ(n, 36);
    EXPECT_EQ(row_text(b.screen(), 3), "Thank you for using TelvoraLink/5");
    // Each \n also returns to column 0 on screen: the text starts on row 3 although the cursor
    // stood in column 1, and two more newlines lead to row 5. The front end receives the plain \n.
    EXPECT_EQ(b.screen().cursor_row, 5);
    EXPECT_EQ(b.screen().cursor_col, 0);
    EXPECT_EQ(b.fe.output, "\nThank you for using TelvoraLink/5\n\n");

    rt_printf("Error %d:%s:%s", 121, "A:tl5.mdm", std::string(200, 'z').c_str());
    // The front end's copy accumulates, so the first 36 characters still count; the fixed part of
    // the second text is 20 long.
    EXPECT_EQ(b.fe.output.size(), 36u + 20 + 200) << "long texts are not cut";
}

TEST(RtTime, ReadsTheMachineClockAndPolls) {
    machine::MachineConfig cfg;
    cfg.virtual_clock = true;
    cfg.virtual_clock_start = 1000;
    Bound b(cfg);
    const std::time_t t0 = rt_time();
    const std::time_t t1 = rt_time();
    // The first reading gives the start value itself; reading moves the virtual clock on, so a
    // loop waiting for time to pass can end. Each reading also polls the front end once.
    EXPECT_EQ(t0, 1000);
    EXPECT_GT(t1, t0);
    EXPECT_EQ(b.fe.polls, 2);
}

TEST(RtMisc, IgnoreBreakAndFarMemory) {
    machine::MachineConfig cfg;
    // Room for one block of 63000 but not two, as 126000 exceeds the limit.
    cfg.memory_limit = 70000;
    Bound b(cfg);
    rt_ignore_break();
    EXPECT_TRUE(b.machine().break_ignored);
    void* first = rt_farmalloc(63000);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(rt_farmalloc(63000), nullptr) << "the machine's limit applies";
    // The refused request must not be charged to the memory in use.
    EXPECT_EQ(b.machine().memory.used(), 63000u);
}

} // namespace
