// The baud rate and dialing method choosers.
#include "comms/baud.hpp"
#include "comms/dial.hpp"
#include "console/screen.hpp"
#include "driver/settings.hpp"
#include "machine/config.hpp"
#include "support/dialog_run.hpp"
#include "support/fork_run.hpp"

#include <gtest/gtest.h>

#include <string>

namespace comms_test {
namespace {

TEST(BaudChooser, Screen) {
    // Esc leaves the program from inside the dialog, so the run ends with status 255 and the
    // farewell text, and the screen is taken from the first wait for a key.
    const auto o = tl5test::run_dialog({}, "Esc", choose_baud);
    const auto& s = o.run.key_wait(0);
    EXPECT_EQ(s.trimmed(2).substr(22), "Select the baud rate you will use most:");
    EXPECT_EQ(s.text(3, 35, 9), "┌───────┐");
    EXPECT_EQ(s.text(4, 35, 9), "│ 50    │");
    // The list takes rows 4 to 19, one for each of its 16 rates, and opens with the marker on
    // 2400.
    EXPECT_EQ(s.text(13, 35, 9), "│►2400  │");
    EXPECT_EQ(s.text(19, 35, 9), "│ 115200│");
    EXPECT_EQ(s.text(20, 35, 9), "└───────┘");
    // Column 36 holds the marker and column 37 the first digit of the rate; the two have different
    // attributes.
    EXPECT_EQ(s.attr(13, 36), 0x0E);
    EXPECT_EQ(s.attr(13, 37), 0x0F);
    EXPECT_EQ(s.trimmed(22).substr(27), "Use ↑ ↓, then press ENTER");
    EXPECT_EQ(s.cursor_row, 22);
    EXPECT_EQ(s.cursor_col, 53);
    EXPECT_EQ(o.run.status, 255);
    EXPECT_NE(o.run.out.find("Thank you for using TelvoraLink/5"), std::string::npos);
}

// Each case starts from the preselected 2400. The long row of 16 Ups goes once round the 16 rates
// and ends where it began; PgUp, Tab and 'x' are not accepted and beep once each.
TEST(BaudChooser, Keys) {
    struct Case {
        const char* keys;
        const char* baud_rate;
        unsigned beeps;
    } cases[] = {
        {"Enter", "2400", 0},
        {"Down Enter", "4800", 0},
        {"Home Up Enter", "115200", 0}, // wraps from the first row to the last
        {"End Down Enter", "50", 0},    // and from the last to the first
        {"End Enter", "115200", 0},
        {"Home Home Enter", "50", 0},
        {"Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Enter", "2400", 0},
        {"PgUp Tab 'x' Enter", "2400", 3},
    };
    for (const auto& c : cases) {
        const auto o = tl5test::run_dialog({}, c.keys, choose_baud);
        // Must stop the test on failure: the settings are there only when the dialog returned, and
        // at() would throw without them.
        ASSERT_EQ(o.run.status, 0) << c.keys << "\n" << o.run.describe();
        EXPECT_EQ(o.settings.at("baud_rate"), c.baud_rate) << c.keys;
        EXPECT_EQ(o.run.beeps, c.beeps) << c.keys;
    }
}

TEST(BaudChooser, TheMarkerMovesAlone) {
    const auto o = tl5test::run_dialog({}, "Home Up Enter", choose_baud);
    // Wait 2 is the screen after two keys, Home and Up, and before Enter.
    const auto& s = o.run.key_wait(2);
    // Looks at every row, so a marker left behind on 2400 or on 50 would show up.
    for (int row = 4; row <= 19; ++row) EXPECT_EQ(s.text(row, 36, 1), row == 19 ? "►" : " ") << row;
}

TEST(DialChooser, Screen) {
    const auto o = tl5test::run_dialog({}, "Esc", choose_dial_method);
    const auto& s = o.run.key_wait(0);
    EXPECT_EQ(s.trimmed(4).substr(19), "Select the dialing method you want to use:");
    EXPECT_EQ(s.text(7, 32, 16), "┌──────────────┐");
    // Starts at column 23 to take in the label left of the box as well; tone dialing is
    // preselected.
    EXPECT_EQ(s.text(8, 23, 25), "Select:  │►Tone dialing │");
    EXPECT_EQ(s.text(9, 32, 16), "│ Pulse dialing│");
    EXPECT_EQ(s.text(10, 32, 16), "└──────────────┘");
    EXPECT_EQ(s.cursor_row, 13);
    EXPECT_EQ(s.cursor_col, 51);
    EXPECT_EQ(o.run.status, 255);
}

// Unlike the baud list this one does not wrap: Up on the first row beeps and stays. The letters
// move the choice in either case, and the letter of the current choice beeps, so "'P' 'P'" gives
// one beep.
TEST(DialChooser, Keys) {
    struct Case {
        const char* keys;
        const char* dial_method;
        unsigned beeps;
    } cases[] = {
        {"Enter", "T", 0},      {"'p' Enter", "P", 0},     {"'P' 'P' Enter", "P", 1},
        {"Down Enter", "P", 0}, {"Up Enter", "T", 1},      {"'p' 't' Enter", "T", 0},
        {"'t' Enter", "T", 1},  {"Tab 'x' Enter", "T", 2}, {"Down Up Enter", "T", 0},
    };
    for (const auto& c : cases) {
        const auto o = tl5test::run_dialog({}, c.keys, choose_dial_method);
        ASSERT_EQ(o.run.status, 0) << c.keys << "\n" << o.run.describe();
        EXPECT_EQ(o.settings.at("dial_method"), c.dial_method) << c.keys;
        EXPECT_EQ(o.run.beeps, c.beeps) << c.keys;
    }
}

} // namespace
} // namespace comms_test
