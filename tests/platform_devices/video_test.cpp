/*
 * Checks the Vio screen, cursor and configuration calls by making them on a freshly bound machine
 * and then looking at that machine's state. Writes are judged on the whole screen, flattened to
 * 2000 cells, so a stray change outside the target range fails as surely as a missing one inside
 * it. Cursor tests compare what the Vio calls return with the screen object and with the BIOS
 * video interrupt. Configuration tests look at the returned length and at the bytes beyond it.
 */
#include "device_fixture.hpp"
#include "platform/bios.hpp"
#include "platform/os2.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

using devices_test::Bound;
using machine::Cell;

namespace {

// Cells of the screen in reading order, for comparing what changed.
std::vector<Cell> cells(const machine::Screen& s) {
    // Cell (r, c) lands at index r * 80 + c, the numbering that first_index in the write cases
    // relies on.
    std::vector<Cell> out;
    for (int r = 0; r < machine::Screen::ROWS; ++r)
        for (int c = 0; c < machine::Screen::COLS; ++c) out.push_back(s.at(r, c));
    return out;
}

struct WriteCase {
    const char* name;
    USHORT row, col, count;
    int first_index; // linear index of the first cell written
    int written;     // cells written before the end of the screen stops the write
};

std::ostream& operator<<(std::ostream& os, const WriteCase& c) {
    return os << c.name;
}

// A write running off the bottom is cut short without an error. Row 24, column 77 is index 1997,
// so of 10 cells only 1997 to 1999 are written. The count of 65535 is the largest a USHORT holds,
// which would expose an end position computed in 16 bits.
const WriteCase WRITE_CASES[] = {
    {.name = "inside_a_row",
     .row = 3,
     .col = 10,
     .count = 5,
     .first_index = 3 * 80 + 10,
     .written = 5},
    {.name = "runs_into_next_row",
     .row = 0,
     .col = 78,
     .count = 4,
     .first_index = 78,
     .written = 4},
    {.name = "whole_screen", .row = 0, .col = 0, .count = 2000, .first_index = 0, .written = 2000},
    {.name = "stops_at_screen_end",
     .row = 24,
     .col = 77,
     .count = 10,
     .first_index = 24 * 80 + 77,
     .written = 3},
    {.name = "last_cell_only",
     .row = 24,
     .col = 79,
     .count = 65535,
     .first_index = 1999,
     .written = 1},
    {.name = "nothing", .row = 5, .col = 5, .count = 0, .first_index = 405, .written = 0},
};

class VioWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(VioWrite, CharStrAttWrapsAndClips) {
    const WriteCase& c = GetParam();
    Bound b;
    const std::string text(c.count, 'x');
    const BYTE attr = 0x1E;
    // One attribute byte serves the whole string. NO_ERROR is expected for clipped and empty
    // writes as well.
    ASSERT_EQ(VioWrtCharStrAtt(text.data(), c.count, c.row, c.col, &attr, 0), NO_ERROR);
    const auto after = cells(b.screen());
    for (int i = 0; i < 2000; ++i) {
        const bool inside = i >= c.first_index && i < c.first_index + c.written;
        EXPECT_EQ(after[i], inside ? (Cell{'x', 0x1E}) : Cell{}) << "cell " << i;
    }
}

// The first call writes character and attribute, the second only recolours. If their ranges
// differed, a cell would keep attribute 0x0F, or a blank one would turn 0x0B.
TEST_P(VioWrite, NCellAndNAttrCoverTheSameCells) {
    const WriteCase& c = GetParam();
    Bound b;
    const BYTE cell[2] = {0xCD, 0x0F};
    ASSERT_EQ(VioWrtNCell(cell, c.count, c.row, c.col, 0), NO_ERROR);
    const BYTE attr = 0x0B;
    ASSERT_EQ(VioWrtNAttr(&attr, c.count, c.row, c.col, 0), NO_ERROR);
    const auto after = cells(b.screen());
    for (int i = 0; i < 2000; ++i) {
        const bool inside = i >= c.first_index && i < c.first_index + c.written;
        EXPECT_EQ(after[i], inside ? (Cell{0xCD, 0x0B}) : Cell{}) << "cell " << i;
    }
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, VioWrite, ::testing::ValuesIn(WRITE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VioWriteAttr, KeepsTheCharacters) {
    Bound b;
    const BYTE attr = 0x0F;
    VioWrtCharStrAtt("ab", 2, 1, 1, &attr, 0);
    const BYTE yellow = 0x0E;
    // The count of 3 is one more than the letters written, so the third cell shows that a blank is
    // recoloured and remains a space.
    VioWrtNAttr(&yellow, 3, 1, 1, 0);
    EXPECT_EQ(b.screen().at(1, 1), (Cell{'a', 0x0E}));
    EXPECT_EQ(b.screen().at(1, 2), (Cell{'b', 0x0E}));
    EXPECT_EQ(b.screen().at(1, 3), (Cell{' ', 0x0E}));
}

TEST(VioWriteErrors, BadStartOrHandleChangesNothing) {
    struct Bad {
        USHORT row, col, hvio, rc;
    };
    // With both row and column out of range, 358 is expected, so the row is judged before the
    // column. The last case has a good position and fails on the handle alone.
    const Bad cases[] = {{.row = 25, .col = 0, .hvio = 0, .rc = 358},
                         {.row = 0, .col = 80, .hvio = 0, .rc = 359},
                         {.row = 65535, .col = 65535, .hvio = 0, .rc = 358},
                         {.row = 0, .col = 0, .hvio = 1, .rc = 436}};
    for (const Bad& c : cases) {
        // A new machine for each case keeps one case's writes from hiding in the next one's
        // starting screen.
        Bound b;
        const auto before = cells(b.screen());
        const BYTE attr = 0x0F;
        const BYTE cell[2] = {'#', 0x0F};
        EXPECT_EQ(VioWrtCharStrAtt("abc", 3, c.row, c.col, &attr, c.hvio), c.rc);
        EXPECT_EQ(VioWrtNCell(cell, 3, c.row, c.col, c.hvio), c.rc);
        EXPECT_EQ(VioWrtNAttr(&attr, 3, c.row, c.col, c.hvio), c.rc);
        EXPECT_EQ(cells(b.screen()), before) << c.row << "," << c.col;
    }
}

TEST(VioCursor, PositionRoundTripAndRangeErrors) {
    Bound b;
    ASSERT_EQ(VioSetCurPos(24, 79, 0), NO_ERROR);
    USHORT row = 0, col = 0;
    ASSERT_EQ(VioGetCurPos(&row, &col, 0), NO_ERROR);
    EXPECT_EQ(row, 24);
    EXPECT_EQ(col, 79);

    EXPECT_EQ(VioSetCurPos(25, 0, 0), 358);
    EXPECT_EQ(VioSetCurPos(3, 80, 0), 359);
    EXPECT_EQ(VioSetCurPos(3, 3, 2), 436);
    // The three refused calls must leave the cursor where the last good one put it.
    VioGetCurPos(&row, &col, 0);
    EXPECT_EQ(row, 24);
    EXPECT_EQ(col, 79);
}

TEST(VioCursor, TypeRoundTripHidesAndTellsTheBios) {
    Bound b;
    VIOCURSORINFO normal{};
    ASSERT_EQ(VioGetCurType(&normal, 0), NO_ERROR);
    EXPECT_NE(normal.attr, 0xFFFF);

    VIOCURSORINFO hidden = normal;
    // An attribute of 0xFFFF is what hides the cursor, which is why the normal type must not start
    // with it.
    hidden.attr = 0xFFFF;
    ASSERT_EQ(VioSetCurType(&hidden, 0), NO_ERROR);
    EXPECT_FALSE(b.screen().cursor_type.visible());
    Regs r;
    r.ax = 0x0300;
    int86x(0x10, r);
    EXPECT_EQ(r.cx & 0x2000, 0x2000) << "BIOS shape must show the cursor as off";

    const VIOCURSORINFO block{.yStart = 0, .cEnd = 13, .cx = 0, .attr = 0};
    ASSERT_EQ(VioSetCurType(&block, 0), NO_ERROR);
    VIOCURSORINFO got{};
    VioGetCurType(&got, 0);
    // Comparing all bytes means the zero width must come back as zero, not replaced by a default.
    EXPECT_EQ(std::memcmp(&got, &block, sizeof got), 0);
    EXPECT_TRUE(b.screen().cursor_type.visible());
    int86x(0x10, r);
    EXPECT_EQ(r.cx, 0x000D);
}

TEST(VioConfig, DisplayTypeFollowsTheMachine) {
    for (bool mono : {true, false}) {
        machine::MachineConfig cfg;
        cfg.monochrome = mono;
        Bound b(cfg);
        VIOCONFIGINFO info{};
        info.cb = sizeof info;
        ASSERT_EQ(VioGetConfig(0, &info, 0), NO_ERROR);
        EXPECT_EQ(info.cb, 32);
        EXPECT_EQ(info.display == 0, mono);
    }
}

TEST(VioConfig, FillsNoMoreThanTheCallerHasRoomFor) {
    Bound b;
    unsigned char raw[40];
    // The fill pattern marks bytes the call has not touched. The buffer is larger than the 32-byte
    // record, so an overrun shows too.
    std::memset(raw, 0xAA, sizeof raw);
    const USHORT short_cb = 4; // the length word and the adapter type only
    // The caller states its room in the first word, and the call replaces it with the length
    // filled in: 4 stays 4, while 40 comes back as 32.
    std::memcpy(raw, &short_cb, 2);
    ASSERT_EQ(VioGetConfig(0, reinterpret_cast<VIOCONFIGINFO*>(raw), 0), NO_ERROR);
    USHORT cb = 0;
    std::memcpy(&cb, raw, 2);
    EXPECT_EQ(cb, 4);
    for (int i = 4; i < 40; ++i) EXPECT_EQ(raw[i], 0xAA) << "byte " << i;

    const USHORT long_cb = 40;
    std::memcpy(raw, &long_cb, 2);
    ASSERT_EQ(VioGetConfig(0, reinterpret_cast<VIOCONFIGINFO*>(raw), 0), NO_ERROR);
    std::memcpy(&cb, raw, 2);
    EXPECT_EQ(cb, 32);
    for (int i = 32; i < 40; ++i) EXPECT_EQ(raw[i], 0xAA) << "byte " << i;

    VIOCONFIGINFO none{};
    // One byte is less than the length word itself needs, so nothing useful could be returned.
    none.cb = 1;
    EXPECT_NE(VioGetConfig(0, &none, 0), NO_ERROR);
}

TEST(VioConfig, InjectedFailureIsReported) {
    machine::MachineConfig cfg;
    // Calls are picked by name in the configuration, which has to be complete before Bound takes
    // it.
    cfg.failing_calls = {"VioGetConfig"};
    Bound b(cfg);
    VIOCONFIGINFO info{};
    info.cb = sizeof info;
    EXPECT_NE(VioGetConfig(0, &info, 0), NO_ERROR);
}

} // namespace
