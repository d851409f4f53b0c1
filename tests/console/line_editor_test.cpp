/*
 * Runs the one-line field editor on a simulated machine with scripted keys and checks the text,
 * the cursor and the beeps it leaves behind. The two helpers start the dialogs inside run_forked,
 * place the cursor, call edit_line and send a '|'-separated string back through report, so the
 * assertions work on the RunResult alone. A table covers single editing keys. The tests after it
 * cover what a table row cannot show, such as a mode carried to a second field, raw keystrokes and
 * screen snapshots.
 */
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

// A run that starts with this bit set begins in overtype, whatever the name suggests: 'X' typed on
// the T of C:\TL5 gives C:\XL5, and the cursor is a block.
constexpr std::uint16_t INSERT_ON = 0x0080;
// A lock bit next to INSERT_ON makes the field start in insert mode after all, as
// lock_key_keeps_insert expects.
constexpr std::uint16_t NUM_LOCK_ON = 0x0020;
// Nineteen characters, because the field width of 20 includes the terminating null.
const std::string FULL = "ABCDEFGHIJKLMNOPQRS"; // fills a destination-sized field

// The defaults describe one 20-byte field that starts in insert mode; a test names just the
// members it changes.
struct EditRun {
    std::uint16_t shift = 0; // the keyboard's shift state at the start
    // Counts the terminating null, and must not exceed the 40 bytes of the buffer in edit.
    std::uint16_t width = 20;
    int fields = 1; // edited one after the other, each from proposal
};

// Edits proposal in a field of width at (11, 26) and reports the text, the
// cursor column relative to the field and whether the cursor was a block.
RunResult edit(const std::string& proposal, const std::string& keys, const EditRun& run = {}) {
    tl5test::TempDir dir;
    return tl5test::run_forked(tl5test::dialog_machine(dir, {.os2 = false}), keys, [&] {
        tl5test::start_dialogs();
        // Set after start_dialogs, so that this is the state the first field finds.
        platform::current_machine().keyboard.shift_state = run.shift;
        char buffer[40] = {};
        std::string out;
        for (int n = 0; n < run.fields; ++n) {
            // Restored for each field: a second field starts from the same text and can differ
            // only through state kept outside the buffer, such as the insert mode. The proposal
            // has to fit the 40 bytes with its null.
            std::strcpy(buffer, proposal.c_str());
            // edit_line is given no position. The field begins at the cursor, which the previous
            // round may have moved.
            VioSetCurPos(11, 26, 0);
            edit_line(buffer, run.width, "field");
            USHORT row = 0, col = 0;
            VioGetCurPos(&row, &col, 0);
            VIOCURSORINFO shape{};
            VioGetCurType(&shape, 0);
            out += std::string(buffer) + "|" + std::to_string(col - 26) + "|" +
                   (shape.yStart == 0 && shape.cEnd == 13 ? "block" : "normal") + "\n";
        }
        // Reached only when edit_line has returned for every field, so a run ended by Esc leaves
        // the report empty.
        tl5test::report(out);
        return 0;
    });
}

// One script with its expected outcome. A row that omits shift starts in insert mode, and one that
// omits beeps must stay silent.
struct EditCase {
    const char* name;
    std::string proposal;
    std::uint16_t shift = 0;
    // Quoted parts are typed as characters, bare words press the named key. The final Enter is
    // left out because the test appends it.
    std::string keys;
    std::string text;
    int column;
    unsigned beeps = 0;
};
// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of EditCase.
// Without it a failure would print the parameter as raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

class LineEditorKeys : public ::testing::TestWithParam<EditCase> {};

TEST_P(LineEditorKeys, TextCursorAndBeeps) {
    const EditCase& c = GetParam();
    const RunResult r = edit(c.proposal, c.keys + " Enter", {.shift = c.shift});
    ASSERT_EQ(r.status, 0) << r.describe();
    const std::string expected = c.text + "|" + std::to_string(c.column) + "|";
    // Cuts the report after its last '|', which drops the cursor shape: C:\TX|5|normal becomes
    // C:\TX|5|. The shape has its own test below.
    EXPECT_EQ(r.report.substr(0, r.report.rfind('|') + 1), expected);
    EXPECT_EQ(r.beeps, c.beeps);
}

// Typing with the cursor in column 0 empties the field first, even after End Home, so 'D' on
// C:\TL5 leaves D. Further right the mode decides: after three times Right, 'X' gives C:\XTL5 when
// inserting and C:\XL5 when overtyping. A full field holds 19 characters, and the twentieth is
// refused with one beep in both modes. With the cursor on the last character of a full field,
// overtyping still works and moves the cursor to column 19.
INSTANTIATE_TEST_SUITE_P(
    Table, LineEditorKeys,
    ::testing::Values(
        EditCase{.name = "enter_keeps_proposal",
                 .proposal = "C:\\TL5",
                 .keys = "",
                 .text = "C:\\TL5",
                 .column = 0},
        EditCase{.name = "enter_on_empty", .proposal = "", .keys = "", .text = "", .column = 0},
        EditCase{.name = "typing_first_replaces",
                 .proposal = "C:\\TL5",
                 .keys = "'D'",
                 .text = "D",
                 .column = 1},
        EditCase{.name = "end_backspace_type",
                 .proposal = "C:\\TL5",
                 .keys = "End Backspace Backspace 'X'",
                 .text = "C:\\TX",
                 .column = 5},
        EditCase{.name = "insert_in_middle",
                 .proposal = "C:\\TL5",
                 .keys = "Right Right Right 'X'",
                 .text = "C:\\XTL5",
                 .column = 4},
        EditCase{.name = "overtype_in_middle",
                 .proposal = "C:\\TL5",
                 .shift = INSERT_ON,
                 .keys = "Right Right Right 'X'",
                 .text = "C:\\XL5",
                 .column = 4},
        EditCase{.name = "lock_key_keeps_insert",
                 .proposal = "C:\\TL5",
                 .shift = INSERT_ON | NUM_LOCK_ON,
                 .keys = "Right 'X'",
                 .text = "CX:\\TL5",
                 .column = 2},
        EditCase{.name = "ins_flips_to_overtype",
                 .proposal = "C:\\TL5",
                 .keys = "Right Ins 'X'",
                 .text = "CX\\TL5",
                 .column = 2},
        EditCase{.name = "ins_flips_to_insert",
                 .proposal = "C:\\TL5",
                 .shift = INSERT_ON,
                 .keys = "Right Ins 'X'",
                 .text = "CX:\\TL5",
                 .column = 2},
        EditCase{.name = "del_under_cursor",
                 .proposal = "C:\\TL5",
                 .keys = "Right Del",
                 .text = "C\\TL5",
                 .column = 1},
        EditCase{.name = "del_on_dot_beeps",
                 .proposal = "C:\\TL5",
                 .keys = "End Del",
                 .text = "C:\\TL5",
                 .column = 6,
                 .beeps = 1},
        EditCase{.name = "right_past_text_beeps",
                 .proposal = "C:\\TL5",
                 .keys = "End Right",
                 .text = "C:\\TL5",
                 .column = 6,
                 .beeps = 1},
        EditCase{.name = "keys_at_start_beep",
                 .proposal = "C:\\TL5",
                 .keys = "Home Left Backspace Tab PgUp Home",
                 .text = "C:\\TL5",
                 .column = 0,
                 .beeps = 4},
        EditCase{.name = "home_then_type_empties",
                 .proposal = "C:\\TL5",
                 .keys = "End Home 'Z'",
                 .text = "Z",
                 .column = 1},
        EditCase{.name = "percent_literal",
                 .proposal = "",
                 .keys = "'100%s %d'",
                 .text = "100%s %d",
                 .column = 8},
        EditCase{.name = "typing_fills_field",
                 .proposal = "",
                 .keys = "'ABCDEFGHIJKLMNOPQRS'",
                 .text = FULL,
                 .column = 19},
        EditCase{.name = "no_room_insert_beeps",
                 .proposal = "",
                 .keys = "'ABCDEFGHIJKLMNOPQRST'",
                 .text = FULL,
                 .column = 19,
                 .beeps = 1},
        EditCase{.name = "after_end_overtype_beeps",
                 .proposal = "",
                 .shift = INSERT_ON,
                 .keys = "'ABCDEFGHIJKLMNOPQRST'",
                 .text = FULL,
                 .column = 19,
                 .beeps = 1},
        EditCase{.name = "full_left_backspace",
                 .proposal = FULL,
                 .keys = "End Left Backspace",
                 .text = "ABCDEFGHIJKLMNOPQS",
                 .column = 17},
        EditCase{.name = "full_end_twice_beeps",
                 .proposal = FULL,
                 .keys = "End End",
                 .text = FULL,
                 .column = 19,
                 .beeps = 1},
        EditCase{.name = "full_del_after_end_beeps",
                 .proposal = FULL,
                 .keys = "End Del",
                 .text = FULL,
                 .column = 19,
                 .beeps = 1},
        EditCase{.name = "full_del_last_character",
                 .proposal = FULL,
                 .keys = "End Left Del",
                 .text = "ABCDEFGHIJKLMNOPQR",
                 .column = 18},
        EditCase{.name = "full_right_to_after_end",
                 .proposal = FULL,
                 .keys = "End Left Right",
                 .text = FULL,
                 .column = 19},
        EditCase{.name = "full_insert_beeps",
                 .proposal = FULL,
                 .keys = "Right 'Z'",
                 .text = FULL,
                 .column = 1,
                 .beeps = 1},
        EditCase{.name = "full_overtype_replaces",
                 .proposal = FULL,
                 .shift = INSERT_ON,
                 .keys = "End Left 'Z'",
                 .text = "ABCDEFGHIJKLMNOPQRZ",
                 .column = 19},
        EditCase{.name = "backspace_mid_closes_gap",
                 .proposal = "C:\\TL5",
                 .keys = "Right Right Backspace",
                 .text = "C\\TL5",
                 .column = 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Edits a 20-byte field holding proposal with keys the script cannot type
// queued first, then the script; reports "text|cursor column in the field".
RunResult edit_with_keys(const char* proposal, std::vector<machine::KeyStroke> keys,
                         const std::string& script) {
    tl5test::TempDir dir;
    return tl5test::run_forked(tl5test::dialog_machine(dir, {.os2 = false}), script, [&] {
        tl5test::start_dialogs();
        // Pushed after start_dialogs and right before the field is edited, so nothing earlier can
        // read them. A stroke is the character code followed by the scan code.
        for (const machine::KeyStroke& k : keys) platform::current_machine().keyboard.push(k);
        // Exactly the width passed to edit_line; snprintf cuts a longer proposal to 19 characters
        // and terminates it.
        char buffer[20];
        std::snprintf(buffer, sizeof buffer, "%s", proposal);
        VioSetCurPos(11, 26, 0);
        edit_line(buffer, 20, "field");
        USHORT row = 0, col = 0;
        VioGetCurPos(&row, &col, 0);
        // Unlike edit, this adds neither the cursor shape nor a newline, so expected strings look
        // like ABC|3.
        tl5test::report(std::string(buffer) + "|" + std::to_string(col - 26));
        return 0;
    });
}

// The normal cursor stands for insert, the block for overtype. The shape is read after edit_line
// has returned, so the editor must leave it in place.
TEST(LineEditor, CursorShapeFollowsMode) {
    EXPECT_EQ(edit("AB", "Enter").report, "AB|0|normal\n");
    EXPECT_EQ(edit("AB", "Enter", {.shift = INSERT_ON}).report, "AB|0|block\n");
    EXPECT_EQ(edit("AB", "Ins Enter").report, "AB|0|block\n");
}

TEST(LineEditor, InsertToggleCarriesToNextField) {
    // Ins in the first field leaves overtype for the second, unless a lock key is on.
    EXPECT_EQ(edit("C:\\TL5", "Ins Enter Right 'X' Enter", {.fields = 2}).report,
              "C:\\TL5|0|block\nCX\\TL5|2|block\n");
    // The first field still turns to overtype, hence its block. The lock key matters when the
    // second field starts: it inserts again, and 'X' pushes the colon right instead of replacing
    // it.
    EXPECT_EQ(
        edit("C:\\TL5", "Ins Enter Right 'X' Enter", {.shift = NUM_LOCK_ON, .fields = 2}).report,
        "C:\\TL5|0|block\nCX:\\TL5|2|normal\n");
}

// Ten characters are typed into a width of 10. The first replaces COM1, the ninth fills the field,
// and the final D is refused with the one beep.
TEST(LineEditor, PortSizedFieldHoldsNineCharacters) {
    const RunResult r = edit("COM1", "'2F8H,3ABCD' Enter", {.width = 10});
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
    // Traced on C:\TL5: End goes to column 6, Left to 5, Del removes the 5, Home returns to 0 and
    // Right ends on 1. PgDn has no function here and beeps.
    for (BYTE scan : {Key::END, Key::LEFT, Key::DEL, Key::HOME, Key::RIGHT, Key::PG_DN})
        keys.push_back({0xE0, static_cast<std::uint8_t>(scan)});
    const RunResult r = edit_with_keys("C:\\TL5", keys, "Enter");
    EXPECT_EQ(r.report, "C:\\TL|1");
    EXPECT_EQ(r.beeps, 1u); // PgDn
}

TEST(LineEditor, EscEndsTheInstallation) {
    const RunResult r = edit("C:\\TL5", "Right 'X' Esc");
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.out.find(tl5test::THANK_YOU), std::string::npos) << r.out;
    // The script has no Enter, and an empty report shows that edit_line did not return to its
    // caller.
    EXPECT_TRUE(r.report.empty());
}

TEST(LineEditor, DotsAppearWithTheFirstKey) {
    // A key wait is the screen as it stood when a key was asked for: number 0 precedes End, number
    // 1 follows it, and the last one precedes Enter.
    const RunResult r = edit("C:\\TL5", "End '%s' Enter");
    // Before the first key only the proposal is written; the rest is what was there.
    const auto& first = r.key_wait(0);
    EXPECT_EQ(first.text(11, 26, 20), "C:\\TL5              ");
    EXPECT_EQ(first.cursor_col, 26);
    const auto& second = r.key_wait(1);
    // Six characters and 13 dots make the 19 usable cells; the twentieth cell stays blank because
    // that byte belongs to the null.
    EXPECT_EQ(second.text(11, 26, 20), "C:\\TL5••••••••••••• ");
    EXPECT_EQ(second.cursor_col, 32);
    // A typed '%' shows as itself, one cell per character.
    const auto& last = r.last_key_wait();
    EXPECT_EQ(last.text(11, 26, 20), "C:\\TL5%s••••••••••• ");
    EXPECT_EQ(last.cursor_col, 34);
    // Columns 26 to 44 are those 19 cells, and text and dots share one attribute.
    for (int col = 26; col < 45; ++col) EXPECT_EQ(last.attr(11, col), 0x0F) << col;
    EXPECT_EQ(r.report, "C:\\TL5%s|8|normal\n");
}

} // namespace
