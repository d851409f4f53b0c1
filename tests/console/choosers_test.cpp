/*
 * Runs the yes/no chooser, the general two-row chooser and the list marker in a forked child on an
 * emulated machine, and judges them from the parent. The child prepares the dialog state with
 * start_dialogs(), runs the dialog and only then reports, so an empty report means that it ended
 * inside the dialog. The parent compares the reported settings, the exit status, the beeps and the
 * screens kept at the key waits. Waits count from 0, so key_wait(n) shows the screen after n keys.
 * A parameter table covers the stored answers, and separate tests cover quitting, layout and
 * marker movement.
 */
#include "console/choosers.hpp"
#include "console/screen.hpp"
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

#include <string>

namespace {

using tl5test::RunResult;

std::string pad(std::string s, std::size_t cells) {
    // s is UTF-8; count code points, not bytes.
    std::size_t n = 0;
    // Bytes of the form 10xxxxxx continue a character and are not counted, so the three bytes of ►
    // add 1 to n.
    for (unsigned char ch : s) n += (ch & 0xC0) != 0x80;
    // The comparison keeps the unsigned difference from wrapping when s is wider than the cells
    // asked for; such a text is returned uncut.
    return s + std::string(cells > n ? cells - n : 0, ' ');
}

struct YesNoRun {
    bool os2 = false;
    bool start_on_no = true;
};

// Runs ask_yes_no() at the placement most of the yes/no tests share, top row 10 and box column 37.
// The run options name only what a test changes, so leaving them out means DOS with the marker on
// No.
RunResult yes_no(YesNoMode mode, const std::string& keys, const YesNoRun& run = {}) {
    tl5test::TempDir dir;
    return tl5test::run_forked(tl5test::dialog_machine(dir, {.os2 = run.os2}), keys, [&] {
        tl5test::start_dialogs();
        ask_yes_no(10, 37, mode, run.start_on_no, "yes-no");
        tl5test::report_settings();
        // Written in the same name=value form as the settings, so the table can look up "returned"
        // like one of them. It is reached only when ask_yes_no() comes back, which ConfirmOrQuit
        // does on Yes alone.
        tl5test::report("returned=1\n");
        return 0;
    });
}

struct YesNoCase {
    const char* name;
    YesNoMode mode;
    bool os2 = false;
    std::string keys;
    const char* field; // the setting the answer lands in
    const char* value;
    unsigned beeps = 0;
};
// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages in
// place of the raw bytes of the struct. It has to stay in the namespace of YesNoCase.
void PrintTo(const YesNoCase& c, std::ostream* os) {
    *os << c.name;
}

class YesNoAnswers : public ::testing::TestWithParam<YesNoCase> {};

TEST_P(YesNoAnswers, StoreTheAnswer) {
    const YesNoCase& c = GetParam();
    const RunResult r = yes_no(c.mode, c.keys, {.os2 = c.os2});
    // Stops before the lookup below: a child that quit has reported nothing, and at() would throw
    // on the missing name.
    ASSERT_EQ(r.status, 0) << r.describe();
    const auto s = tl5test::reported(r);
    EXPECT_EQ(s.at(c.field), c.value);
    EXPECT_EQ(r.beeps, c.beeps);
}

// No for versions depends on the system, 0 on DOS and 1 on OS/2, while Yes is 2 on both. A key
// that cannot move the marker beeps and leaves it: 'n' Down Enter starts on No and beeps for both
// keys, hence 2. The last argument builds the test names from the name field, so names have to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, YesNoAnswers,
                         ::testing::Values(YesNoCase{.name = "optional_enter_is_no",
                                                     .mode = StoreOptional,
                                                     .keys = "Enter",
                                                     .field = "copy_optional",
                                                     .value = "0"},
                                           YesNoCase{.name = "optional_up_is_yes",
                                                     .mode = StoreOptional,
                                                     .keys = "Up Enter",
                                                     .field = "copy_optional",
                                                     .value = "1"},
                                           YesNoCase{.name = "optional_up_twice_beeps",
                                                     .mode = StoreOptional,
                                                     .keys = "Up Up Enter",
                                                     .field = "copy_optional",
                                                     .value = "1",
                                                     .beeps = 1},
                                           YesNoCase{.name = "optional_y_moves_up",
                                                     .mode = StoreOptional,
                                                     .os2 = true,
                                                     .keys = "'y' Enter",
                                                     .field = "copy_optional",
                                                     .value = "1"},
                                           YesNoCase{.name = "optional_capital_y",
                                                     .mode = StoreOptional,
                                                     .keys = "'Y' Enter",
                                                     .field = "copy_optional",
                                                     .value = "1"},
                                           YesNoCase{.name = "optional_y_then_n",
                                                     .mode = StoreOptional,
                                                     .keys = "'y' 'n' Enter",
                                                     .field = "copy_optional",
                                                     .value = "0"},
                                           YesNoCase{.name = "optional_n_on_no_beeps",
                                                     .mode = StoreOptional,
                                                     .keys = "'n' Down Enter",
                                                     .field = "copy_optional",
                                                     .value = "0",
                                                     .beeps = 2},
                                           YesNoCase{.name = "optional_y_on_yes_beeps",
                                                     .mode = StoreOptional,
                                                     .keys = "Up 'y' Enter",
                                                     .field = "copy_optional",
                                                     .value = "1",
                                                     .beeps = 1},
                                           YesNoCase{.name = "other_keys_beep",
                                                     .mode = StoreOptional,
                                                     .keys = "'x' Left Tab Enter",
                                                     .field = "copy_optional",
                                                     .value = "0",
                                                     .beeps = 3},
                                           YesNoCase{.name = "versions_no_dos",
                                                     .mode = StoreVersions,
                                                     .keys = "Enter",
                                                     .field = "versions",
                                                     .value = "0"},
                                           YesNoCase{.name = "versions_no_os2",
                                                     .mode = StoreVersions,
                                                     .os2 = true,
                                                     .keys = "Enter",
                                                     .field = "versions",
                                                     .value = "1"},
                                           YesNoCase{.name = "versions_yes_dos",
                                                     .mode = StoreVersions,
                                                     .keys = "Up Enter",
                                                     .field = "versions",
                                                     .value = "2"},
                                           YesNoCase{.name = "versions_yes_os2",
                                                     .mode = StoreVersions,
                                                     .os2 = true,
                                                     .keys = "'y' KpEnter",
                                                     .field = "versions",
                                                     .value = "2"},
                                           YesNoCase{.name = "confirm_yes_returns",
                                                     .mode = ConfirmOrQuit,
                                                     .keys = "Up Enter",
                                                     .field = "returned",
                                                     .value = "1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(YesNo, NoOrEscEndsWithThankYou) {
    // Up Down Enter goes to Yes and comes back, so the row at Enter decides and not the keys
    // before it.
    for (const char* keys : {"Enter", "Up Down Enter", "Esc"}) {
        const RunResult r = yes_no(ConfirmOrQuit, keys);
        EXPECT_EQ(r.status, 255) << keys;
        EXPECT_NE(r.out.find(tl5test::THANK_YOU), std::string::npos) << keys << r.out;
        EXPECT_TRUE(r.report.empty()) << keys;
    }
    // Esc quits in a storing mode as well, even with the marker on Yes, and no answer is reported.
    const RunResult r = yes_no(StoreOptional, "Up Esc", {.os2 = true});
    EXPECT_EQ(r.status, 255);
    EXPECT_TRUE(r.report.empty());
}

TEST(YesNo, StartsOnYesWhenAsked) {
    // Up has nowhere to go from Yes. The beep proves the start row, as a start on No would also
    // give 1 but in silence.
    const RunResult r = yes_no(StoreOptional, "Up Enter", {.start_on_no = false});
    EXPECT_EQ(tl5test::reported(r).at("copy_optional"), "1");
    EXPECT_EQ(r.beeps, 1u);
}

TEST(YesNo, Screen) {
    // Three keys make three waits: 0 before 'x', 1 after its beep, 2 after Up.
    const RunResult r = yes_no(StoreOptional, "'x' Up Enter");
    const auto& s = r.key_wait(0);
    // Twelve cells from column 25 put the box edge at column 37, the box column passed in. The
    // label Select: starts nine columns left of it.
    EXPECT_EQ(s.text(10, 25, 30), pad("            ┌────┐", 30));
    EXPECT_EQ(s.text(11, 25, 30), pad("   Select:  │ Yes│", 30));
    EXPECT_EQ(s.text(12, 25, 30), pad("            │►No │", 30));
    EXPECT_EQ(s.text(13, 25, 30), pad("            └────┘", 30));
    EXPECT_EQ(s.text(16, 25, 30), pad("Use ↑ ↓, then press ENTER", 30));
    EXPECT_EQ(s.attr(10, 37), 0x0B);
    EXPECT_EQ(s.attr(12, 42), 0x0B);
    EXPECT_EQ(s.attr(11, 28), 0x0F);
    EXPECT_EQ(s.attr(11, 39), 0x0F);
    EXPECT_EQ(s.attr(12, 39), 0x0F);
    EXPECT_EQ(s.attr(16, 25), 0x0F);
    EXPECT_EQ(s.attr(16, 51), 0x0F); // the parked cursor's cell
    EXPECT_EQ(s.attr(12, 38), 0x0E);
    EXPECT_EQ(s.cursor_row, 16);
    EXPECT_EQ(s.cursor_col, 51);
    // A beeping key changes nothing; Up moves the marker and erases the old one.
    EXPECT_EQ(r.key_wait(1).text(12, 38, 1), "►");
    const auto& up = r.key_wait(2);
    EXPECT_EQ(up.text(11, 37, 6), "│►Yes│");
    EXPECT_EQ(up.text(12, 37, 6), "│ No │");
    EXPECT_EQ(up.attr(11, 38), 0x0E);
    // The old marker cell is blanked with attribute 0x00, not given the 0x0F of the label beside
    // it.
    EXPECT_EQ(up.attr(12, 38), 0x00);
    EXPECT_EQ(up.cursor_col, 51);
}

TEST(YesNo, RowsFollowTopRowMarkerStaysInColumn38) {
    // Another placement: everything moves with top_row and the labels with
    // box_column, but the marker column and the cursor column are fixed.
    tl5test::TempDir dir;
    const RunResult r =
        tl5test::run_forked(tl5test::dialog_machine(dir, {.os2 = false}), "Down Enter", [] {
            tl5test::start_dialogs();
            // The marker starts on Yes here, so Down moves it to No, which is the 0 expected
            // below.
            ask_yes_no(3, 30, StoreOptional, false, "yes-no");
            tl5test::report_settings();
            return 0;
        });
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(tl5test::reported(r).at("copy_optional"), "0");
    const auto& s = r.key_wait(0);
    EXPECT_EQ(s.text(3, 21, 15), pad("         ┌────┐", 15));
    EXPECT_EQ(s.text(4, 21, 15), pad("Select:  │ Yes│", 15));
    EXPECT_EQ(s.text(9, 25, 25), "Use ↑ ↓, then press ENTER");
    // The box takes columns 30 to 35 at this placement, so the marker in its fixed column stands
    // to the right of it instead of inside.
    EXPECT_EQ(s.text(4, 38, 1), "►");
    EXPECT_EQ(s.cursor_row, 9);
    EXPECT_EQ(s.cursor_col, 51);
    const auto& down = r.key_wait(1);
    EXPECT_EQ(down.text(4, 38, 1), " ");
    EXPECT_EQ(down.text(5, 38, 1), "►");
    EXPECT_EQ(down.cursor_row, 9);
}

TEST(TwoRowChooser, PortScreenInstance) {
    // The invalid-port screen's chooser: Q and E, marker starting on top.
    tl5test::TempDir dir;
    const RunResult r = tl5test::run_forked(
        tl5test::dialog_machine(dir, {.os2 = false}), "'e' 'q' 'e' 'e' Enter", [] {
            tl5test::start_dialogs();
            // Moves the cursor away from the park position, so finding it at 21, 51 shows that the
            // chooser put it there.
            VioSetCurPos(0, 0, 0);
            const TwoRowChooser c{.top_row = 17,
                                  .bottom_row = 18,
                                  .marker_column = 31,
                                  .up_letter = Key::Q,
                                  .down_letter = Key::E,
                                  .start_on_bottom = false,
                                  .park_row = 21,
                                  .park_column = 51,
                                  .question = "invalid-port"};
            // The result is the row chosen, 1 for the bottom one. The keys go down, up, down, then
            // the last 'e' finds the marker already at the bottom and beeps.
            tl5test::report(std::to_string(run_two_row_chooser(c)));
            return 0;
        });
    EXPECT_EQ(r.report, "1");
    EXPECT_EQ(r.beeps, 1u);
    const auto& first = r.key_wait(0);
    EXPECT_EQ(first.text(17, 31, 1), "►");
    EXPECT_EQ(first.text(18, 31, 1), " ");
    EXPECT_EQ(first.cursor_row, 21);
    EXPECT_EQ(first.cursor_col, 51);
    EXPECT_EQ(r.key_wait(1).text(18, 31, 1), "►");
    EXPECT_EQ(r.key_wait(1).text(17, 31, 1), " ");
}

TEST(ListMarker, MovesInItsColumn) {
    tl5test::TempDir dir;
    const RunResult r =
        tl5test::run_forked(tl5test::dialog_machine(dir, {.os2 = false}), "Enter Enter", [] {
            tl5test::start_dialogs();
            // marked_row names the row that holds the marker. A move blanks that row in its own
            // column, draws on the new one and stores it, so it has to be set before the first
            // move.
            marked_row = 5;
            move_list_marker<22>(5);
            move_list_marker<22>(9);
            // Reading a key makes a key wait, and with it a screen that the parent can check.
            read_key("test");
            // Both instances share marked_row. Left at 9, it would make the first move in column
            // 36 blank row 9 there.
            marked_row = 4;
            move_list_marker<36>(4);
            move_list_marker<36>(6);
            read_key("test");
            tl5test::report(std::to_string(marked_row));
            return 0;
        });
    EXPECT_EQ(r.report, "6");
    const auto& modem = r.key_wait(0);
    EXPECT_EQ(modem.text(5, 22, 1), " ");
    EXPECT_EQ(modem.attr(5, 22), 0x00);
    EXPECT_EQ(modem.text(9, 22, 1), "►");
    EXPECT_EQ(modem.attr(9, 22), 0x0E);
    const auto& baud = r.key_wait(1);
    EXPECT_EQ(baud.text(9, 22, 1), "►"); // the other instance leaves it alone
    EXPECT_EQ(baud.text(4, 36, 1), " ");
    EXPECT_EQ(baud.text(6, 36, 1), "►");
    EXPECT_EQ(baud.attr(6, 36), 0x0E);
}

} // namespace
