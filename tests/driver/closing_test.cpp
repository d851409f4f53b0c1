// The closing lines of an early end, the subject field, and the console
// primitives every screen is built from.
#include "console/screen.hpp"
#include "driver/abort.hpp"
#include "driver/settings.hpp"
#include "machine/machine.hpp"
#include "platform/os2.hpp"
#include "platform/process.hpp"
#include "platform/rtl_misc.hpp"
#include "support/fork_run.hpp"
#include "support/host_run.hpp"
#include "support/sample_machine.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace {

tl5test::RunResult run_on_sample(const std::string& keys, const std::function<int()>& program) {
    tl5test::TempDir dir;
    return tl5test::run_forked(tl5test::sample_machine(dir), keys, program);
}

// required and free matter to code 119, whose text is worked out from them. expected is the
// complete output, so nothing else may be printed.
struct ClosingCase {
    std::int16_t code;
    std::uint32_t required = 0;
    std::uint32_t free = 0;
    const char* subject;
    const char* expected;
};

// How a case is named in test names and messages.
void PrintTo(const ClosingCase& c, std::ostream* os) {
    *os << "code " << c.code;
    // Codes has no name generator, so gtest only numbers its tests; the figures tell the two cases
    // of code 119 apart in messages.
    if (c.required != 0 || c.free != 0) *os << " required " << c.required << " free " << c.free;
}

class ClosingLine : public ::testing::TestWithParam<ClosingCase> {};

TEST_P(ClosingLine, PrintsTheTextOfItsCodeAndEndsWith255) {
    const ClosingCase c = GetParam();
    // The body has no return, as abort_install leaves by an exception, so int must be spelled out:
    // a deduced type would be void and would not fit std::function<int()>.
    auto r = run_on_sample("", [c]() -> int {
        // The figures and the subject must be in place before the call, since abort_install takes
        // them from global state.
        settings.bytes_required = c.required;
        settings.bytes_free = c.free;
        set_error_subject(c.subject);
        abort_install(c.code);
    });
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, c.expected);
}

// Codes 0 and 7 give the thanks and leave the subject out, while 8 already gets an error line. For
// 3000000000 required and 0 free, the printed figure is 3000000000 - 4294967296 = -1294967296. The
// path of 33 characters comes out as its last 29, without "C:\T".
INSTANTIATE_TEST_SUITE_P(
    Codes, ClosingLine,
    ::testing::Values(
        ClosingCase{
            .code = 0, .subject = "disk", .expected = "\nThank you for using TelvoraLink/5\n\n"},
        ClosingCase{
            .code = 7, .subject = "disk", .expected = "\nThank you for using TelvoraLink/5\n\n"},
        ClosingCase{.code = 8,
                    .subject = "disk",
                    .expected = "Error 8:disk:TelvoraLink/5 installation aborted\n"},
        ClosingCase{.code = 119,
                    .required = 1500000,
                    .free = 1200000,
                    .subject = "x",
                    .expected = "Insufficient disk space.  Approximately 300000 bytes short\n"},
        // The 32-bit difference is printed signed.
        ClosingCase{
            .code = 119,
            .required = 3000000000u,
            .subject = "x",
            .expected = "Insufficient disk space.  Approximately -1294967296 bytes short\n"},
        // A path longer than the field keeps its end, so the file name shows.
        ClosingCase{
            .code = 106,
            .subject = "C:\\TL5DIREC\\SUBDIREC\\sendpost.rdy",
            .expected = "Error 106:L5DIREC\\SUBDIREC\\sendpost.rdy:TelvoraLink/5 installation "
                        "aborted\n"}));

TEST(ClosingScreen, EscAtTheFirstQuestionRestoresScreenAndCursor) {
    auto r = tl5test::run_host({}, "Esc");
    EXPECT_EQ(r.status, 255) << r.describe();
    // The command processor's echo of the batch file's first line comes before.
    EXPECT_TRUE(r.out.ends_with("\nThank you for using TelvoraLink/5\n\n")) << r.out;
    ASSERT_NE(r.exit_record(), nullptr);
    ASSERT_NE(r.end_record(), nullptr);
    EXPECT_EQ(r.exit_record()->status, 255);
    EXPECT_EQ(r.end_record()->status, 255);
    const tl5test::ScreenShot& end = *r.end_record();
    for (int row = 0; row < 25; ++row) {
        // The closing text starts with a newline and ends with two: from row 2 the first leads to
        // row 3, and the others leave the cursor at row 5, column 0, as checked below.
        if (row == 3) continue;
        EXPECT_EQ(end.trimmed(row), "") << "row " << row;
    }
    EXPECT_EQ(end.trimmed(3), "Thank you for using TelvoraLink/5");
    // The frame's bright cells are gone with the rest.
    for (int row = 0; row < 25; ++row)
        for (int col = 0; col < 80; ++col) ASSERT_EQ(end.attr(row, col), 0x07) << row << "," << col;
    EXPECT_TRUE(end.cursor_visible);
    EXPECT_EQ(end.cursor_row, 5);
    EXPECT_EQ(end.cursor_col, 0);
}

TEST(ClosingScreen, CursorGetsTheShapeFoundAtStartUp) {
    auto r = run_on_sample("", []() -> int {
        cursor_shapes.normal = VIOCURSORINFO{.yStart = 6, .cEnd = 7, .cx = 1, .attr = 0};
        // This shape differs from the normal one in attr alone, so the 0 at the end of the report
        // shows which of the two was put back.
        cursor_shapes.hidden = VIOCURSORINFO{.yStart = 6, .cEnd = 7, .cx = 1, .attr = 0xFFFF};
        VioSetCurType(&cursor_shapes.block, 0);
        try {
            abort_install(AbortReason::USER_STOP);
        } catch (const platform::ProgramExit&) {
            // The cursor has been restored by the time abort_install throws, so its shape is read
            // here, inside the run, and report carries it out to the test.
            const machine::CursorType& t = platform::current_machine().screen.cursor_type;
            tl5test::report(std::to_string(t.start) + " " + std::to_string(t.end) + " " +
                            std::to_string(t.attr));
            // Passed on so that the run still ends with the abort's own status.
            throw;
        }
    });
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.report, "6 7 0") << r.describe();
}

TEST(ClosingScreen, DiskWithoutModemDatabaseEndsWithCode121) {
    tl5test::TempDir disks;
    const std::string disk1 = tl5test::copy_sample_set(disks, "set", tl5test::SampleSet::High)[0];
    // Taken from the test's own copy, so the sample set stays whole. The key script below is empty
    // because the installer has to stop before its first question.
    std::filesystem::remove(disk1 + "/tl5.mdm");
    auto r = tl5test::run_host({"--disk", "A:=" + disk1 + ",format=1.2M"}, "");
    const std::string line = "Error 121:A:tl5.mdm:TelvoraLink/5 installation aborted";
    EXPECT_EQ(r.status, 255) << r.describe();
    EXPECT_NE(r.out.find(line + "\n"), std::string::npos) << r.out;
    ASSERT_NE(r.exit_record(), nullptr);
    ASSERT_NE(r.end_record(), nullptr);
    EXPECT_EQ(r.exit_record()->status, 255);
    EXPECT_EQ(r.end_record()->status, 255);
    const tl5test::ScreenShot& end = *r.end_record();
    // Unlike the thanks, this line has no leading newline, so it starts where the cursor was left,
    // at row 2, column 1.
    EXPECT_EQ(end.text(2, 1, static_cast<int>(line.size())), line);
    EXPECT_EQ(end.trimmed(0), "");
    EXPECT_TRUE(end.cursor_visible);
}

TEST(SettingsField, TextIsCutToTheFieldsCapacity) {
    char field[6];
    // Filled with x so that a missing terminator would show. Six bytes hold five characters and
    // the terminator, hence COM12.
    std::memset(field, 'x', sizeof field);
    set_field(field, "COM12345");
    EXPECT_STREQ(field, "COM12");
    set_field(field, "");
    EXPECT_STREQ(field, "");
}

TEST(Console, WriteAtMovesTheCursorPastTheTextByTheGap) {
    auto r = run_on_sample("Esc", [] {
        // 20 characters from column 27 end at column 46, and a gap of 1 puts the cursor at 48. The
        // cell under the cursor takes the text's attribute, while the skipped cell 47 keeps 0x07.
        write_at(13, 27, 1, ScreenAttrs::BRIGHT, "one moment please...");
        write_at(3, 5, 0, ScreenAttrs::BOX, "%s %d%%", "typed %s", 42);
        // Waiting for a key is what records the screen for key_wait(0). read_key hands Esc back as
        // a code, so the program goes on to return 0.
        read_key("test");
        return 0;
    });
    const tl5test::ScreenShot& s = r.key_wait(0);
    EXPECT_EQ(s.text(13, 27, 20), "one moment please...");
    EXPECT_EQ(s.text(13, 47, 1), " ");
    EXPECT_EQ(s.cursor_row, 13);
    EXPECT_EQ(s.cursor_col, 48);
    EXPECT_EQ(s.attr(13, 48), ScreenAttrs::BRIGHT);
    EXPECT_EQ(s.attr(13, 46), ScreenAttrs::BRIGHT);
    EXPECT_EQ(s.attr(13, 47), 0x07);
    // The arguments are shown literally; the cursor stays where it was.
    EXPECT_EQ(s.trimmed(3), "     typed %s 42%");
}

TEST(Console, WriteAtKeepsAtMost119Characters) {
    auto r = run_on_sample("Esc", [] {
        write_at(3, 0, 0, ScreenAttrs::BOX, "%s", std::string(150, 'x').c_str());
        read_key("test");
        return 0;
    });
    const tl5test::ScreenShot& s = r.key_wait(0);
    // 80 cells of row 3, then 39 of row 4.
    EXPECT_EQ(s.text(3, 0, 80), std::string(80, 'x'));
    EXPECT_EQ(s.trimmed(4), std::string(39, 'x'));
}

TEST(Console, ClearWorkAreaLeavesTheFrame) {
    auto r = run_on_sample("Esc", [] {
        draw_title_frame();
        for (int row = 1; row <= 23; ++row)
            write_at(row, 1, 0, ScreenAttrs::BOX, "%s", std::string(78, 'x').c_str());
        clear_work_area();
        read_key("test");
        return 0;
    });
    const tl5test::ScreenShot& s = r.key_wait(0);
    // Row 1 lies inside the frame but outside the cleared area, rows 2 to 23, so its text stays.
    EXPECT_EQ(s.text(1, 1, 78), std::string(78, 'x'));
    for (int row = 2; row <= 23; ++row) {
        EXPECT_EQ(s.text(row, 1, 78), std::string(78, ' ')) << row;
        EXPECT_EQ(s.attr(row, 1), 0x07);
        // 0xBA is the double vertical line of code page 437, the frame's left edge.
        EXPECT_EQ(s.row_cp437(row).front(), '\xBA');
    }
    EXPECT_TRUE(s.contains(" To cancel installation program, press ESC "));
    EXPECT_TRUE(s.contains(" TelvoraLink/5 Installation "));
}

TEST(Console, ReadKeyGivesScanCodes) {
    // Scan codes name keys, not characters: 'y' and 'Y' both give 21, and the two Enter keys 28.
    // The loop count has to match the nine keys of the script.
    auto r = run_on_sample("'y' 'Y' KpEnter Enter Up Left Right Down Esc", [] {
        std::string codes;
        for (int i = 0; i < 9; ++i) codes += std::to_string(read_key("test")) + " ";
        tl5test::report(codes);
        return 0;
    });
    EXPECT_EQ(r.report, "21 21 28 28 72 75 77 80 1 ") << r.describe();
}

TEST(Console, WaitSecondsWaitsForTheClockToPassTheCount) {
    auto r = run_on_sample("", [] {
        const std::time_t start = rt_time();
        wait_seconds(5);
        // Seven seconds are seven reads after start: six within wait_seconds(5) and this one.
        tl5test::report(std::to_string(rt_time() - start));
        return 0;
    });
    // The virtual clock moves one second a read: the wait ended on the first
    // read at start + 5 (then one more read here).
    EXPECT_EQ(r.report, "7") << r.describe();
}

TEST(Console, BeepIsCounted) {
    auto r = run_on_sample("", [] {
        beep();
        beep();
        return 0;
    });
    EXPECT_EQ(r.beeps, 2u);
}

} // namespace
