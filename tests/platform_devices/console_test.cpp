/*
 * Checks what the console does to the screen: teletype control characters, scrolling, ANSI
 * sequences and the C runtime calls built on it. Bytes given to Console::write go in untranslated
 * and move the cursor, which the tests read straight from the shared Screen. rt_printf goes
 * through text-mode newline translation first and also passes its text to the front end. Positions
 * are counted from 0, although ANSI parameters count from 1.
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

// Trailing blanks are dropped, so an empty row gives an empty string; leading blanks stay because
// they show the column.
std::string row_text(const machine::Screen& s, int row) {
    std::string out;
    for (int c = 0; c < machine::Screen::COLS; ++c) out += static_cast<char>(s.at(row, c).ch);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// A starting cursor, the text to write, then the cursor and one row to check.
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

// Tabs go to the next multiple of 8: after "ab" the column is 2, so c lands at 8 and d at 16,
// leaving the cursor at 17. For the wrap, a and b fill columns 78 and 79, then c and d start row
// 6. Backspace moves without erasing and stops at column 0, so X overwrites the blank before "ab".
const TeletypeCase TELETYPE_CASES[] = {
    {"cr_lf", 2, 1, "ab\r\ncd", 3, 2, 3, "cd"},
    {"lf_keeps_column", 2, 1, "ab\ncd", 3, 5, 3, "   cd"},
    {"cr_returns", 0, 0, "abc\rX", 0, 1, 0, "Xbc"},
    {"tab_to_next_eighth", 0, 0, "ab\tc\td", 0, 17, 0, "ab      c       d"},
    {"tab_on_a_stop_moves_a_full_step", 0, 8, "\tx", 0, 17, 0, "                x"},
    {"wrap_at_80", 5, 78, "abcd", 6, 2, 6, "cd"},
    {"backspace_stops_at_column_0", 1, 1, "ab\b\b\b\bX", 1, 1, 1, "Xab"},
};

class Teletype : public ::testing::TestWithParam<TeletypeCase> {};

TEST_P(Teletype, MovesTheCursorAsDosDoes) {
    const TeletypeCase& c = GetParam();
    Bound b;
    // The cursor is set directly on the screen, so the case depends on the console alone.
    b.screen().cursor_row = c.start_row;
    b.screen().cursor_col = c.start_col;
    b.machine().console.write(c.text.data(), c.text.size());
    EXPECT_EQ(b.screen().cursor_row, c.row);
    EXPECT_EQ(b.screen().cursor_col, c.col);
    const std::string want = c.check_text;
    const std::string got = row_text(b.screen(), c.check_row);
    // Only the end of the row is compared. If the row is shorter than the wanted text, the whole
    // row is used and the comparison fails.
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
    // Starting in the last cell makes the next character after '!' cause both the wrap and the
    // scroll.
    b.screen().cursor_row = 24;
    b.screen().cursor_col = 79;
    b.machine().console.write("!X", 2); // '!' fills the last cell, X wraps and scrolls
    EXPECT_EQ(row_text(b.screen(), 0), "second");
    // The '!' at column 79 has moved up to this row too, so only the first six characters are
    // compared.
    EXPECT_EQ(row_text(b.screen(), 23).substr(0, 6), "bottom");
    EXPECT_EQ(b.screen().at(23, 79).ch, '!');
    // The line that scrolls in is blank with attribute 0x07, and X takes the attribute already in
    // its cell.
    EXPECT_EQ(b.screen().at(24, 0), (Cell{'X', 0x07}));
    EXPECT_EQ(b.screen().at(24, 1), (Cell{' ', 0x07}));
    EXPECT_EQ(b.screen().at(0, 0).attr, 0x1F) << "scrolled cells keep their attributes";
    EXPECT_EQ(b.screen().cursor_row, 24);
    EXPECT_EQ(b.screen().cursor_col, 1);
}

TEST(Console, KeepsCellAttributesAndBeepsOnBell) {
    Bound b;
    const BYTE cell[2] = {' ', 0x4E};
    VioWrtNCell(cell, 3, 0, 0, 0);
    // The bell takes no cell, so b lands right beside a. It is counted once by the machine and
    // once by the front end.
    b.machine().console.write("a\ab", 3);
    EXPECT_EQ(b.screen().at(0, 0), (Cell{'a', 0x4E}));
    EXPECT_EQ(b.screen().at(0, 1), (Cell{'b', 0x4E}));
    EXPECT_EQ(b.machine().beeps, 1u);
    EXPECT_EQ(b.fe.beeps, 1);
}

TEST(Console, ClearBlanksTheScreenAndHomesTheCursor) {
    Bound b;
    const BYTE cell[2] = {'#', 0x0F};
    // 2000 cells are 25 rows of 80, so a cell that clear misses would still show '#'.
    VioWrtNCell(cell, 2000, 0, 0, 0);
    VioSetCurPos(12, 40, 0);
    b.machine().console.clear();
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) ASSERT_EQ(b.screen().at(r, c), (Cell{' ', 0x07}));
    EXPECT_EQ(b.screen().cursor_row, 0);
    EXPECT_EQ(b.screen().cursor_col, 0);
}

// Several writes in one case show that a sequence may be cut anywhere between them.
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

// Parameters count from 1, so "5;10H" is row 4, column 9, and a missing one counts as 1. Colours
// are mapped to the PC order: yellow 33 becomes 6, bold adds 8 and blue 44 becomes 1 in the high
// half, giving 0x1E. Reverse turns 0x07 into 0x70 and blink adds 0x80. In "moves" the row goes 9,
// 7, 10 and the column 9, 13, 8. An overlong sequence is swallowed with its final letter.
const AnsiCase ANSI_CASES[] = {
    {"position", {"\x1b[5;10Hx"}, 4, 10, 4, 9, {'x', 0x07}},
    {"position_f_and_defaults", {"abc\x1b[;3fx"}, 0, 3, 0, 2, {'x', 0x07}},
    {"home", {"\x1b[9;9H\x1b[Hx"}, 0, 1, 0, 0, {'x', 0x07}},
    {"position_clamped", {"\x1b[99;999H"}, 24, 79, 24, 79, {' ', 0x07}},
    {"split_across_writes", {"\x1b", "[3;", "4Hx"}, 2, 4, 2, 3, {'x', 0x07}},
    {"colours", {"\x1b[1;33;44mA"}, 0, 1, 0, 0, {'A', 0x1E}},
    {"reset", {"\x1b[1;33;44m\x1b[0mB"}, 0, 1, 0, 0, {'B', 0x07}},
    {"reverse_and_blink", {"\x1b[5;7mR"}, 0, 1, 0, 0, {'R', 0xF0}},
    {"moves", {"\x1b[10;10H\x1b[2A\x1b[3B\x1b[4C\x1b[5Dm"}, 10, 9, 10, 8, {'m', 0x07}},
    {"moves_stop_at_edges", {"\x1b[99A\x1b[99De"}, 0, 1, 0, 0, {'e', 0x07}},
    {"save_restore", {"\x1b[3;3H\x1b[s\x1b[20;20H\x1b[uS"}, 2, 3, 2, 2, {'S', 0x07}},
    {"erase_line_with_colour", {"abcdef\x1b[1;3H\x1b[41m\x1b[K"}, 0, 2, 0, 3, {' ', 0x47}},
    {"erase_display", {"abc\x1b[44m\x1b[2J"}, 0, 0, 0, 1, {' ', 0x17}},
    {"unknown_sequence_ignored", {"\x1b[6nz"}, 0, 1, 0, 0, {'z', 0x07}},
    {"escape_without_bracket_shows", {"\x1bQ"}, 0, 2, 0, 0, {0x1B, 0x07}},
    {"overlong_sequence_dropped", {"\x1b[" + std::string(40, '1') + "Hy"}, 0, 1, 0, 0, {'y', 0x07}},
};

class Ansi : public ::testing::TestWithParam<AnsiCase> {};

TEST_P(Ansi, SequencesActAsADosConsoleDriver) {
    const AnsiCase& c = GetParam();
    Bound b;
    // All writes go to the same console, so a half-read sequence must survive from one call to the
    // next.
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
    // The count is taken before newline translation: 1 + 20 + 13 + 2 = 36.
    EXPECT_EQ(n, 36);
    EXPECT_EQ(row_text(b.screen(), 3), "Thank you for using TelvoraLink/5");
    // From row 2 the first newline leads to row 3 and the last two to row 5. Each also returns to
    // column 0, which a bare line feed in Console::write does not do.
    EXPECT_EQ(b.screen().cursor_row, 5);
    EXPECT_EQ(b.screen().cursor_col, 0);
    EXPECT_EQ(b.fe.output, "\nThank you for using TelvoraLink/5\n\n");

    rt_printf("Error %d:%s:%s", 121, "A:tl5.mdm", std::string(200, 'z').c_str());
    // "Error 121:A:tl5.mdm:" is 20 characters, followed by the 200 letters.
    EXPECT_EQ(b.fe.output.size(), 36u + 20 + 200) << "long texts are not cut";
}

TEST(RtTime, ReadsTheMachineClockAndPolls) {
    machine::MachineConfig cfg;
    cfg.virtual_clock = true;
    cfg.virtual_clock_start = 1000;
    Bound b(cfg);
    // The first reading is the start value and the second must be later, so a program that loops
    // on the time makes progress. Each reading also polls the front end.
    const std::time_t t0 = rt_time();
    const std::time_t t1 = rt_time();
    EXPECT_EQ(t0, 1000);
    EXPECT_GT(t1, t0);
    EXPECT_EQ(b.fe.polls, 2);
}

TEST(RtMisc, IgnoreBreakAndFarMemory) {
    machine::MachineConfig cfg;
    cfg.memory_limit = 70000;
    Bound b(cfg);
    rt_ignore_break();
    EXPECT_TRUE(b.machine().break_ignored);
    void* first = rt_farmalloc(63000);
    ASSERT_NE(first, nullptr);
    // Only 7000 bytes are left of 70000, so the request gets null and is not added to the used
    // total.
    EXPECT_EQ(rt_farmalloc(63000), nullptr) << "the machine's limit applies";
    EXPECT_EQ(b.machine().memory.used(), 63000u);
}

} // namespace
