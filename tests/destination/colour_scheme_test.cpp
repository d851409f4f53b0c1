/*
 * Checks the dialog that lets the user pick one of four colour schemes, from the keys that move
 * the marker to the colours of the four previews. Every test goes through choose(), which runs the
 * dialog in a forked machine and reports the settings once it returns. The key tests compare the
 * stored scheme string. The screen tests look at snapshots taken while the dialog waits for a key,
 * and the preview test computes each cell's attribute from the same scheme strings.
 */
#include "console/screen.hpp"
#include "destination/colour_scheme.hpp"
#include "driver/settings.hpp"
#include "engine/catalogue.hpp"
#include "machine/drives/drives.hpp"
#include "machine/machine.hpp"
#include "platform/process.hpp"
#include "support/dialog_run.hpp"
#include "support/fork_run.hpp"
#include "support/run_result.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using tl5test::RunResult;

// These strings serve twice: they are compared as text with the stored setting, and numbers()
// splits them for the previews. Spacing and order of the eleven numbers therefore matter.
const char* const SCHEME_A = "14,11,15,5,0,11,14,0,11,14,7";
const char* const SCHEME_B = "14,11,15,3,1,11,14,1,11,14,3";
const char* const SCHEME_C = "14,11,15,1,7,11,14,7,11,14,1";
const char* const SCHEME_D = "15,7,15,0,0,7,15,0,7,15,0";

// The settings are reported after the dialog returns, so a run that Esc ends has no report.
RunResult choose(const std::string& keys) {
    tl5test::TempDir dir;
    return tl5test::run_forked(tl5test::dialog_machine(dir, {.os2 = false}), keys, [] {
        tl5test::start_dialogs();
        choose_colour_scheme();
        tl5test::report_settings();
        return 0;
    });
}

// The table fills this by position, so the order of the members must not change. The keys leave
// out the final Enter.
struct ChooseCase {
    const char* name;
    std::string keys;
    const char* scheme;
    unsigned beeps;
};

void PrintTo(const ChooseCase& c, std::ostream* os) {
    *os << c.name;
}

class ColourKeys : public ::testing::TestWithParam<ChooseCase> {};

TEST_P(ColourKeys, StoreTheMarkedScheme) {
    const ChooseCase& c = GetParam();
    const RunResult r = choose(c.keys + " Enter");
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(tl5test::reported(r).at("colour_scheme"), c.scheme);
    EXPECT_EQ(r.beeps, c.beeps);
}

// The marker does not wrap: Up on A beeps, and of four times Down the last one beeps and stays on
// D. A letter in either case moves the marker without confirming, so 'b' Up ends on A. Choosing
// the marked letter again is silent, while the four keys in other_keys_beep give one beep each.
INSTANTIATE_TEST_SUITE_P(
    Table, ColourKeys,
    ::testing::Values(ChooseCase{"enter_at_once", "", SCHEME_A, 0},
                      ChooseCase{"up_on_a_beeps", "Up", SCHEME_A, 1},
                      ChooseCase{"down_once", "Down", SCHEME_B, 0},
                      ChooseCase{"down_to_d_and_beyond", "Down Down Down Down", SCHEME_D, 1},
                      ChooseCase{"letter_d", "'d'", SCHEME_D, 0},
                      ChooseCase{"letter_c_capital", "'C'", SCHEME_C, 0},
                      ChooseCase{"letter_b_then_up", "'b' Up", SCHEME_A, 0},
                      ChooseCase{"same_letter_twice", "'a' 'a'", SCHEME_A, 0},
                      ChooseCase{"other_keys_beep", "'x' Left PgDn 'y'", SCHEME_A, 4},
                      ChooseCase{"d_then_a", "'d' 'a'", SCHEME_A, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Moving to C first shows that a marked scheme is not enough: without Enter the run ends with
// status 255 and no settings.
TEST(ColourScheme, EscEnds) {
    const RunResult r = choose("'c' Esc");
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.out.find(tl5test::THANK_YOU), std::string::npos);
    EXPECT_TRUE(r.report.empty());
}

TEST(ColourScheme, MarkerMoves) {
    const RunResult r = choose("'c' Enter");
    const auto& first = r.key_wait(0);
    // The marker is in column 39 and the letter in 40; rows 13 to 16 hold A to D.
    EXPECT_EQ(first.text(13, 39, 2), "►A");
    EXPECT_EQ(first.attr(13, 39), 0x0E);
    EXPECT_EQ(first.cursor_row, 13);
    // The cursor is hidden but still has a checked position, two columns left of "Select:".
    EXPECT_EQ(first.cursor_col, 28);
    EXPECT_FALSE(first.cursor_visible);
    const auto& moved = r.key_wait(1);
    EXPECT_EQ(moved.text(13, 39, 2), " A");
    // The old marker cell must be blank and also lose its yellow, leaving attribute 0.
    EXPECT_EQ(moved.attr(13, 39), 0x00);
    EXPECT_EQ(moved.text(15, 39, 2), "►C");
}

TEST(ColourScheme, ScreenTexts) {
    // Taken by value, because the RunResult is a temporary that is gone after this statement; a
    // reference into it would dangle.
    const auto s = choose("Enter").key_wait(0);
    EXPECT_EQ(s.text(2, 10, 61), "Which of the color schemes below do you prefer?  (Select only");
    EXPECT_EQ(s.text(3, 7, 66),
              "from those on which all lines and characters are clearly visible.)");
    // One letter stands below each preview; the columns lie within the panels that start at 3, 22,
    // 41 and 60.
    EXPECT_EQ(s.text(11, 11, 1) + s.text(11, 30, 1) + s.text(11, 50, 1) + s.text(11, 68, 1),
              "ABCD");
    const std::vector<std::string> selector = {"        ┌──┐", "Select: │►A│", "        │ B│",
                                               "        │ C│", "        │ D│", "        └──┘"};
    for (int n = 0; n < 6; ++n) EXPECT_EQ(s.text(12 + n, 30, 12), selector[n]) << 12 + n;
    EXPECT_EQ(s.text(18, 26, 25), "Use ↑ ↓, then press ENTER");
    EXPECT_EQ(s.text(20, 3, 70),
              "NOTE: You may define your own color schemes from within TelvoraLink/5.");
    EXPECT_EQ(s.text(21, 3, 72),
              "The possibilities are almost infinite.  Here you are merely defining the");
    EXPECT_EQ(s.text(22, 3, 46), "color scheme TelvoraLink/5 will use initially.");
    // One cell is sampled per item: light cyan (0Bh) for the prose and the box, bright white (0Fh)
    // for the selector, the letters and the key hint.
    EXPECT_EQ(s.attr(2, 10), 0x0B);
    EXPECT_EQ(s.attr(12, 38), 0x0B);
    EXPECT_EQ(s.attr(13, 30), 0x0F);
    EXPECT_EQ(s.attr(13, 40), 0x0F);
    EXPECT_EQ(s.attr(18, 26), 0x0F);
    EXPECT_EQ(s.attr(11, 30), 0x0F);
    EXPECT_EQ(s.attr(22, 3), 0x0B);
}

// One preview panel, rows 5 to 10: its characters, and for each cell which
// of the scheme's colours it takes (F frame, T text, h highlight on the
// panel, B band, H highlight on the band, P panel, S status, s text on the
// status line, X highlight on the status line).
const char* const PANEL_TEXT[6] = {"┌──≈≈≈──────────┐", "│ ≈≈≈≈≈≈        │", "│ ≈≈≈≈≈≈≈  :≈   │",
                                   "│               │", "└───────────────┘", "≈≈≈≈≈          ≈≈"};
// One ASCII letter per cell, 17 to a row, so that a column number can index it directly.
// PANEL_TEXT cannot be indexed like this, since its box characters take several bytes.
const char* const PANEL_ROLES[6] = {"FFFTTTFFFFFFFFFFF", "FBHHHHHHBBBBBBBBF", "FPhTTTTTTPPFFPPPF",
                                    "FPPPPPPPPPPPPPPPF", "FFFFFFFFFFFFFFFFF", "XXXssSSSSSSSSSSss"};

// Splits at the commas, so "14,11" gives {14, 11}. An empty item would make stoi throw.
std::vector<int> numbers(const std::string& scheme) {
    std::vector<int> out;
    std::istringstream in(scheme);
    std::string n;
    while (std::getline(in, n, ',')) out.push_back(std::stoi(n));
    return out;
}

// The attribute a role takes, from the scheme's own numbers: 1st highlight,
// 2nd text, 3rd frame, 4th band, 5th panel, 11th status line.
int role_attr(char role, const std::vector<int>& n) {
    // Needs all eleven numbers, since the indexing is unchecked. Positions count from 0, which
    // puts the 11th at n[10]; the 6th to 10th play no part in the previews.
    const int highlight = n[0], text = n[1], frame = n[2], band = n[3], panel = n[4],
              status = n[10];
    // An attribute is background * 16 + foreground: H in scheme B is 3 * 16 + 14 = 3Eh. Roles for
    // blank cells use foreground 0, and that is compared too.
    switch (role) {
    case 'F': return panel * 16 + frame;
    case 'T': return panel * 16 + text;
    case 'h': return panel * 16 + highlight;
    case 'B': return band * 16;
    case 'H': return band * 16 + highlight;
    case 'P': return panel * 16;
    case 'S': return status * 16;
    case 's': return status * 16 + text;
    case 'X': return status * 16 + highlight;
    }
    // No screen attribute has this value, so a mistyped letter in PANEL_ROLES fails the
    // comparison.
    return -1;
}

TEST(ColourScheme, PreviewsShowEachSchemesColours) {
    const auto s = choose("Enter").key_wait(0);
    // Panels are 17 cells wide with two cells between them, hence the step of 19.
    const struct {
        int column;
        const char* scheme;
    } panels[4] = {{3, SCHEME_A}, {22, SCHEME_B}, {41, SCHEME_C}, {60, SCHEME_D}};
    for (const auto& p : panels) {
        const std::vector<int> n = numbers(p.scheme);
        for (int row = 0; row < 6; ++row) {
            EXPECT_EQ(s.text(5 + row, p.column, 17), PANEL_TEXT[row]) << p.column << " " << row;
            for (int col = 0; col < 17; ++col)
                EXPECT_EQ(s.attr(5 + row, p.column + col), role_attr(PANEL_ROLES[row][col], n))
                    << "panel " << p.column << " row " << 5 + row << " col " << p.column + col;
        }
    }
    // Scheme B as the user sees it: blue panel, cyan band and status line,
    // bright white frame, light cyan text, yellow highlight.
    EXPECT_EQ(s.attr(5, 22), 0x1F);
    // Written as plain numbers, these checks do not depend on role_attr. Cell (6, 23) is the
    // second of the panel at 22, role B, so 3 * 16 = 30h.
    EXPECT_EQ(s.attr(6, 23), 0x30);
    EXPECT_EQ(s.attr(6, 24), 0x3E);
    EXPECT_EQ(s.attr(7, 25), 0x1B);
    EXPECT_EQ(s.attr(10, 30), 0x30);
}

} // namespace
