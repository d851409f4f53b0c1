#include "console/line_editor.hpp"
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

#include <cstdio>
#include <vector>

#include <cstring>
#include <string>

namespace {

using tl5test::RunResult;

constexpr std::uint16_t INSERT_ON = 0x0080;
constexpr std::uint16_t NUM_LOCK_ON = 0x0020;
const std::string FULL = "ABCDEFGHIJKLMNOPQRS"; // fills a destination-sized field

// Edits proposal in a field of width at (11, 26) and reports the text, the
// cursor column relative to the field and whether the cursor was a block.
RunResult edit(const std::string& proposal, std::uint16_t shift, const std::string& keys,
               std::uint16_t width = 20, int fields = 1) {
    tl5test::TempDir dir;
    return tl5test::run_forked(tl5test::dialog_machine(dir, {.os2 = false}), keys, [&] {
        tl5test::start_dialogs();
        platform::current_machine().keyboard.shift_state = shift;
        char buffer[40] = {};
        std::string out;
        for (int n = 0; n < fields; ++n) {
            std::strcpy(buffer, proposal.c_str());
            VioSetCurPos(11, 26, 0);
            edit_line(buffer, width);
            USHORT row = 0, col = 0;
            VioGetCurPos(&row, &col, 0);
            VIOCURSORINFO shape{};
            VioGetCurType(&shape, 0);
            out += std::string(buffer) + "|" + std::to_string(col - 26) + "|" +
                   (shape.yStart == 0 && shape.cEnd == 13 ? "block" : "normal") + "\n";
        }
        tl5test::report(out);
        return 0;
    });
}

struct EditCase {
    const char* name;
    std::string proposal;
    std::uint16_t shift;
    std::string keys;
    std::string text;
    int column;
    unsigned beeps;
};
void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

class LineEditorKeys : public ::testing::TestWithParam<EditCase> {};

TEST_P(LineEditorKeys, TextCursorAndBeeps) {
    const EditCase& c = GetParam();
    const RunResult r = edit(c.proposal, c.shift, c.keys + " Enter");
    ASSERT_EQ(r.status, 0) << r.describe();
    const std::string expected = c.text + "|" + std::to_string(c.column) + "|";
    EXPECT_EQ(r.report.substr(0, r.report.rfind('|') + 1), expected);
    EXPECT_EQ(r.beeps, c.beeps);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LineEditorKeys,
    ::testing::Values(
        EditCase{"enter_keeps_proposal", "C:\\TL5", 0, "", "C:\\TL5", 0, 0},
        EditCase{"enter_on_empty", "", 0, "", "", 0, 0},
        EditCase{"typing_first_replaces", "C:\\TL5", 0, "'D'", "D", 1, 0},
        EditCase{"end_backspace_type", "C:\\TL5", 0, "End Backspace Backspace 'X'", "C:\\TX", 5, 0},
        EditCase{"insert_in_middle", "C:\\TL5", 0, "Right Right Right 'X'", "C:\\XTL5", 4, 0},
        EditCase{"overtype_in_middle", "C:\\TL5", INSERT_ON, "Right Right Right 'X'", "C:\\XL5", 4,
                 0},
        EditCase{"lock_key_keeps_insert", "C:\\TL5", INSERT_ON | NUM_LOCK_ON, "Right 'X'",
                 "CX:\\TL5", 2, 0},
        EditCase{"ins_flips_to_overtype", "C:\\TL5", 0, "Right Ins 'X'", "CX\\TL5", 2, 0},
        EditCase{"ins_flips_to_insert", "C:\\TL5", INSERT_ON, "Right Ins 'X'", "CX:\\TL5", 2, 0},
        EditCase{"del_under_cursor", "C:\\TL5", 0, "Right Del", "C\\TL5", 1, 0},
        EditCase{"del_on_dot_beeps", "C:\\TL5", 0, "End Del", "C:\\TL5", 6, 1},
        EditCase{"right_past_text_beeps", "C:\\TL5", 0, "End Right", "C:\\TL5", 6, 1},
        EditCase{"keys_at_start_beep", "C:\\TL5", 0, "Home Left Backspace Tab PgUp Home", "C:\\TL5",
                 0, 4},
        EditCase{"home_then_type_empties", "C:\\TL5", 0, "End Home 'Z'", "Z", 1, 0},
        EditCase{"percent_literal", "", 0, "'100%s %d'", "100%s %d", 8, 0},
        EditCase{"typing_fills_field", "", 0, "'ABCDEFGHIJKLMNOPQRS'", FULL, 19, 0},
        EditCase{"no_room_insert_beeps", "", 0, "'ABCDEFGHIJKLMNOPQRST'", FULL, 19, 1},
        EditCase{"after_end_overtype_beeps", "", INSERT_ON, "'ABCDEFGHIJKLMNOPQRST'", FULL, 19, 1},
        EditCase{"full_left_backspace", FULL, 0, "End Left Backspace", "ABCDEFGHIJKLMNOPQS", 17, 0},
        EditCase{"full_end_twice_beeps", FULL, 0, "End End", FULL, 19, 1},
        EditCase{"full_del_after_end_beeps", FULL, 0, "End Del", FULL, 19, 1},
        EditCase{"full_del_last_character", FULL, 0, "End Left Del", "ABCDEFGHIJKLMNOPQR", 18, 0},
        EditCase{"full_right_to_after_end", FULL, 0, "End Left Right", FULL, 19, 0},
        EditCase{"full_insert_beeps", FULL, 0, "Right 'Z'", FULL, 1, 1},
        EditCase{"full_overtype_replaces", FULL, INSERT_ON, "End Left 'Z'", "ABCDEFGHIJKLMNOPQRZ",
                 19, 0},
        EditCase{"backspace_mid_closes_gap", "C:\\TL5", 0, "Right Right Backspace", "C\\TL5", 1,
                 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Edits a 20-byte field holding proposal with keys the script cannot type
// queued first, then the script; reports "text|cursor column in the field".
RunResult edit_with_keys(const char* proposal, std::vector<machine::KeyStroke> keys,
                         const std::string& script) {
    tl5test::TempDir dir;
    return tl5test::run_forked(tl5test::dialog_machine(dir, {.os2 = false}), script, [&] {
        tl5test::start_dialogs();
        for (const machine::KeyStroke& k : keys) platform::current_machine().keyboard.push(k);
        char buffer[20];
        std::snprintf(buffer, sizeof buffer, "%s", proposal);
        VioSetCurPos(11, 26, 0);
        edit_line(buffer, 20);
        USHORT row = 0, col = 0;
        VioGetCurPos(&row, &col, 0);
        tl5test::report(std::string(buffer) + "|" + std::to_string(col - 26));
        return 0;
    });
}

TEST(LineEditor, CursorShapeFollowsMode) {
    EXPECT_EQ(edit("AB", 0, "Enter").report, "AB|0|normal\n");
    EXPECT_EQ(edit("AB", INSERT_ON, "Enter").report, "AB|0|block\n");
    EXPECT_EQ(edit("AB", 0, "Ins Enter").report, "AB|0|block\n");
}

TEST(LineEditor, InsertToggleCarriesToNextField) {
    // Ins in the first field leaves overtype for the second, unless a lock key is on.
    EXPECT_EQ(edit("C:\\TL5", 0, "Ins Enter Right 'X' Enter", 20, 2).report,
              "C:\\TL5|0|block\nCX\\TL5|2|block\n");
    EXPECT_EQ(edit("C:\\TL5", NUM_LOCK_ON, "Ins Enter Right 'X' Enter", 20, 2).report,
              "C:\\TL5|0|block\nCX:\\TL5|2|normal\n");
}

TEST(LineEditor, PortSizedFieldHoldsNineCharacters) {
    const RunResult r = edit("COM1", 0, "'2F8H,3ABCD' Enter", 10);
    EXPECT_EQ(r.report, "2F8H,3ABC|9|normal\n");
    EXPECT_EQ(r.beeps, 1u);
}

TEST(LineEditor, TypedDotCharacterIsRefused) {
    // Ctrl+G gives character 07h, the field's own fill: taking it would split the text.
    const RunResult r = edit_with_keys("AB", {{0x00, Key::END}, {0x07, 0x22}}, "'C' Enter");
    EXPECT_EQ(r.report, "ABC|3");
    EXPECT_EQ(r.beeps, 1u);
}

TEST(LineEditor, GreyKeysActLikeKeypadKeys) {
    // Grey cursor keys come with character code E0h instead of 0.
    std::vector<machine::KeyStroke> keys;
    for (BYTE scan : {Key::END, Key::LEFT, Key::DEL, Key::HOME, Key::RIGHT, Key::PG_DN})
        keys.push_back({0xE0, static_cast<std::uint8_t>(scan)});
    const RunResult r = edit_with_keys("C:\\TL5", keys, "Enter");
    EXPECT_EQ(r.report, "C:\\TL|1");
    EXPECT_EQ(r.beeps, 1u); // PgDn
}

TEST(LineEditor, EscEndsTheInstallation) {
    const RunResult r = edit("C:\\TL5", 0, "Right 'X' Esc");
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.out.find(tl5test::THANK_YOU), std::string::npos) << r.out;
    EXPECT_TRUE(r.report.empty());
}

TEST(LineEditor, DotsAppearWithTheFirstKey) {
    const RunResult r = edit("C:\\TL5", 0, "End '%s' Enter");
    // Before the first key only the proposal is written; the rest is what was there.
    const auto& first = r.key_wait(0);
    EXPECT_EQ(first.text(11, 26, 20), "C:\\TL5              ");
    EXPECT_EQ(first.cursor_col, 26);
    const auto& second = r.key_wait(1);
    EXPECT_EQ(second.text(11, 26, 20), "C:\\TL5••••••••••••• ");
    EXPECT_EQ(second.cursor_col, 32);
    // A typed '%' shows as itself, one cell per character.
    const auto& last = r.last_key_wait();
    EXPECT_EQ(last.text(11, 26, 20), "C:\\TL5%s••••••••••• ");
    EXPECT_EQ(last.cursor_col, 34);
    for (int col = 26; col < 45; ++col) EXPECT_EQ(last.attr(11, col), 0x0F) << col;
    EXPECT_EQ(r.report, "C:\\TL5%s|8|normal\n");
}

} // namespace
