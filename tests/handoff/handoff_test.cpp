/*
 * Runs hand_off() in a forked child on the machine from handoff_machine() and checks what it
 * leaves behind. hand_off_with() copies an Answers into the global settings, draws a leftover
 * dialog and calls hand_off(); run() brings back the status, output, reported directory and final
 * screen. Under DOS the hand-off rewrites install.bat, which then starts the program; under OS/2
 * it starts the program itself and leaves the batch file alone. The last group makes single steps
 * fail and checks the abort code, its subject and the files already written.
 */
#include "console/screen.hpp"
#include "driver/settings.hpp"
#include "driver/startup.hpp"
#include "handoff/handoff.hpp"
#include "handoff_fixture.hpp"
#include "machine/machine.hpp"
#include "platform/process.hpp"
#include "support/fork_run.hpp"

#include <gtest/gtest.h>

namespace {

using handoff_test::DIST_BATCH;
using handoff_test::handoff_machine;

// Passed through as text: the settings file has to end with exactly this line.
constexpr const char SCHEME_A[] = "14,11,15,5,0,11,14,0,11,14,7";

// The defaults together produce SETTINGS_A, and a test changes just the fields it is about.
struct Answers {
    const char* target = "C:\\TL5";
    const char* port = "COM2";
    std::int16_t port_number = 0;
    const char* modem = "Hayes Smartmodem 2400";
    std::int32_t baud = 2400;
    char dial = 'T';
    const char* colours = SCHEME_A;
    bool notice = false;
    const char* start_dir = nullptr; // C:'s current directory before the hand-off
};

// The current drive and directory when the program ended, for the parent.
void report_current_dir() {
    const machine::Drives& d = platform::current_machine().drives;
    // current_dir() brings its own leading backslash, so "C", ":" and "\TL5" join to C:\TL5.
    tl5test::report(std::string(1, d.current_drive()) + ":" + d.current_dir(d.current_drive()));
}

// hand_off() takes no arguments, so its input has to be in settings before the call. settings is
// global, but the forked child changes its own copy, so one case does not leak into the next.
int hand_off_with(const Answers& a) {
    // Taken from the machine and not from Answers, so the settings and the platform calls agree on
    // the system.
    settings.protected_mode = platform::current_machine().protected_mode();
    set_field(settings.source_drive, "A:");
    set_field(settings.target_path, a.target);
    set_field(settings.port_name, a.port);
    settings.port_number = a.port_number;
    set_field(settings.modem_name, a.modem);
    settings.baud_rate = a.baud;
    settings.dial_method = a.dial;
    set_field(settings.colour_scheme, a.colours);
    settings.modem_notice = a.notice;
    capture_cursor_shapes();
    // Leaves text on row 5 so that the DOS test can tell whether the work area was cleared.
    write_at(5, 1, 0, ScreenAttrs::BOX, "the last dialog");
    if (a.start_dir != nullptr) DosChDir(a.start_dir, 0);
    try {
        const int status = hand_off();
        report_current_dir();
        return status;
    } catch (const platform::ProgramExit&) {
        // hand_off() may end by returning or by ProgramExit. Both paths report the directory, and
        // the rethrow lets run_forked() see the original ending.
        report_current_dir();
        throw;
    }
}

tl5test::RunResult run(const machine::MachineConfig& cfg, const Answers& a) {
    return tl5test::run_forked(cfg, "", [a] { return hand_off_with(a); });
}

// One value per line, ended by CR LF: port name, port number, modem, baud rate, dial method, a
// line that is F in these tests even with the notice on, and the colours.
const std::string SETTINGS_A = "COM2\r\n0\r\nHayes Smartmodem 2400\r\n2400\r\nT\r\nF\r\n"
                               "14,11,15,5,0,11,14,0,11,14,7\r\n";

// Compared with DIST_BATCH, setup_line and two lines that show and delete tl5mdm.msg come between
// the ERRORLEVEL test and GOTO end. The rest is the same text.
std::string new_batch(const std::string& setup_line) {
    return "echo off\r\nIF NOT EXIST install.bat GOTO err\r\ntl5ins\r\n"
           "IF ERRORLEVEL 1 GOTO END\r\n" +
           setup_line +
           "\r\nIF EXIST tl5mdm.msg type tl5mdm.msg\r\n"
           "IF EXIST tl5mdm.msg del  tl5mdm.msg\r\nGOTO end\r\n:err\r\ncls\r\n"
           "echo Please log onto the drive that contains the TelvoraLink/5 Program\r\n"
           "echo Disk and then type INSTALL.\r\n:end\r\n";
}

TEST(HandOffDos, WritesSettingsAndBatchFileThenEndsWithZero) {
    tl5test::TempDir dir;
    const auto r = run(handoff_machine(dir, {.os2 = false}), Answers{});
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(dir.read("c/TL5/ins_$$$"), SETTINGS_A);
    const std::string batch = dir.read("a/install.bat");
    EXPECT_EQ(batch, new_batch("tl5dos \"setport COM2\""));
    // The command processor reads on at the offset after "tl5ins" of the old file.
    EXPECT_EQ(batch.substr(0, 53), std::string(DIST_BATCH).substr(0, 53));
    // With their CR LF the first three lines take 10 + 35 + 8 = 53 bytes, so offset 53 is where
    // the fourth begins. It is 26 bytes long and has to stand there unchanged, or the command
    // processor would go on in the middle of a line.
    EXPECT_EQ(batch.substr(53, 26), "IF ERRORLEVEL 1 GOTO END\r\n");
    EXPECT_FALSE(dir.exists("c/TL5/tl5mdm.msg"));
    EXPECT_EQ(r.report, "C:\\TL5");

    const tl5test::ScreenShot* end = r.exit_record();
    ASSERT_NE(end, nullptr);
    // The text fills columns 28 to 49, so the cursor at column 51 stands one blank after it.
    EXPECT_EQ(end->text(12, 28, 22), "One moment please.....");
    EXPECT_EQ(end->attr(12, 28), 0x0F);
    EXPECT_EQ(end->cursor_row, 12);
    EXPECT_EQ(end->cursor_col, 51);
    EXPECT_EQ(end->attr(12, 51), 0x0F);
    EXPECT_TRUE(end->cursor_visible) << "the BIOS cursor shape is back";
    EXPECT_EQ(end->trimmed(5), "") << "the work area is cleared first";
}

TEST(HandOffDos, NoticeGoesToTargetAndMonoSchemeIsWritten) {
    tl5test::TempDir dir;
    Answers a;
    a.notice = true;
    a.colours = "mono";
    a.port = "2F8H,3";
    // The port's text and its number go to separate lines of the settings file; the batch file
    // gets the text only.
    a.port_number = 3;
    a.dial = 'P';
    a.baud = 19200;
    const auto r = run(handoff_machine(dir, {.os2 = false}), a);
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(dir.read("c/TL5/ins_$$$"),
              "2F8H,3\r\n3\r\nHayes Smartmodem 2400\r\n19200\r\nP\r\nF\r\nmono\r\n");
    // The new batch file names tl5mdm.msg without a folder, so the notice has to be in the
    // directory that is current when the batch goes on, C:\TL5, and not on A:.
    EXPECT_EQ(dir.read("c/TL5/tl5mdm.msg"),
              "\r\nPlease refer to Appendix A of your TelvoraLink/5 documentation\r\n"
              "for specific information on your Hayes Smartmodem 2400\r\n");
    EXPECT_FALSE(dir.exists("a/tl5mdm.msg"));
    EXPECT_EQ(dir.read("a/install.bat"), new_batch("tl5dos \"setport 2F8H,3\""));
}

TEST(HandOffDos, RootTargetKeepsTheDrivesCurrentDirectory) {
    tl5test::TempDir dir;
    dir.mkdir("c/KEEP");
    Answers a;
    a.target = "C:\\";
    a.start_dir = "C:\\KEEP";
    const auto r = run(handoff_machine(dir, {.os2 = false}), a);
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(dir.read("c/ins_$$$"), SETTINGS_A);
    // The drive has changed from A: to C:, but a root target does not move C: away from the
    // directory it was in.
    EXPECT_EQ(r.report, "C:\\KEEP");
}

TEST(HandOffOs2, StartsTheInstalledProgramInTheTarget) {
    tl5test::TempDir dir;
    dir.write("c/TL5/tl5os2.exe", "MZ");
    Answers a;
    a.notice = true;
    const auto r = run(handoff_machine(dir, {.os2 = true}), a);
    ASSERT_EQ(r.status, 0) << r.describe();
    // The line comes from the started program, which reads ins_$$$ in its current folder. The
    // settings must therefore be written, and the directory changed, before the start.
    EXPECT_NE(r.out.find("Set up            2400 baud, tone dialing"), std::string::npos) << r.out;
    EXPECT_EQ(dir.read("c/TL5/ins_$$$"), SETTINGS_A);
    // The notice waits in the distribution drive's root; the batch file stays.
    EXPECT_TRUE(dir.exists("a/tl5mdm.msg"));
    EXPECT_FALSE(dir.exists("c/TL5/tl5mdm.msg"));
    EXPECT_EQ(dir.read("a/install.bat"), DIST_BATCH);
    EXPECT_EQ(r.report, "C:\\TL5");
    ASSERT_NE(r.exit_record(), nullptr);
    EXPECT_TRUE(r.exit_record()->cursor_visible) << "the cursor is back for the program";
}

TEST(HandOffOs2, ProgramsOwnFailureIsNotTheInstallersStatus) {
    tl5test::TempDir dir;
    dir.write("c/TL5/tl5os2.exe", "MZ");
    auto cfg = handoff_machine(dir, {.os2 = true});
    // false exits with 1, yet the run has to end with 0: what counts is that the start worked, not
    // what the program returned.
    cfg.programs["TL5OS2.EXE"] = "false";
    const auto r = run(cfg, Answers{});
    EXPECT_EQ(r.status, 0);
    // The installer does not clear the screen for the program.
    ASSERT_NE(r.exit_record(), nullptr);
    EXPECT_EQ(r.exit_record()->text(12, 28, 22), "One moment please.....");
}

TEST(HandOffOs2, MissingProgramGivesFileNotFoundAsStatus) {
    tl5test::TempDir dir;
    const auto r = run(handoff_machine(dir, {.os2 = true}), Answers{});
    // The 2 is ERROR_FILE_NOT_FOUND as returned by DosExecPgm: the command is mapped, but no
    // tl5os2.exe was written to C:\TL5. The settings file exists because it is written before the
    // start.
    EXPECT_EQ(r.status, 2) << r.describe();
    EXPECT_EQ(dir.read("c/TL5/ins_$$$"), SETTINGS_A);
}

struct Failure {
    const char* name;
    bool os2 = false;
    bool readonly_disk = false;
    const char* target = "C:\\TL5";
    bool notice = false;
    // Name of the platform call that the machine makes fail; nullptr lets the calls work.
    const char* failing_call = nullptr;
    const char* closing_line;
    // Tells whether the file exists, not whether it is complete: on a full disk it is created and
    // the error comes afterwards.
    bool settings_written;
    bool full_target = false;
    bool notice_written = false; // the notice comes before the drive and directory
};

// How a case is named in test names and messages.
void PrintTo(const Failure& c, std::ostream* os) {
    *os << c.name;
}

class HandOffFailure : public ::testing::TestWithParam<Failure> {};

// The files are checked as well as the code, since they show how far the hand-off got before it
// stopped.
TEST_P(HandOffFailure, EndsThroughAbortWithCodeAndSubject) {
    const Failure& f = GetParam();
    tl5test::TempDir dir;
    auto cfg = handoff_machine(dir, {.os2 = f.os2, .readonly_disk = f.readonly_disk});
    if (f.failing_call != nullptr) cfg.failing_calls.insert(f.failing_call);
    // Index 1 is C:, because handoff_machine() adds A: first. With no free space the file can be
    // created but not filled.
    if (f.full_target) cfg.drives.at(1).medium.free = 0;
    Answers a;
    a.target = f.target;
    a.notice = f.notice;
    const auto r = run(cfg, a);
    EXPECT_EQ(r.status, 255) << r.describe();
    // The full line reads, for example, "Error 113:disk:TelvoraLink/5 installation aborted".
    EXPECT_NE(r.out.find(std::string(f.closing_line) + ":TelvoraLink/5 installation aborted\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(dir.exists("c/TL5/ins_$$$"), f.settings_written);
    // The notice belongs on the distribution disk under OS/2 and in the target under DOS, so the
    // place to look depends on the system.
    EXPECT_EQ(dir.exists(f.os2 ? "a/tl5mdm.msg" : "c/TL5/tl5mdm.msg"), f.notice_written);
    EXPECT_EQ(dir.read("a/install.bat"), DIST_BATCH) << "the batch file stays as it was";
}

// Together the cases pin down the order of steps: settings file, notice, drive, then the directory
// or, under DOS, the batch file. A failed drive change under DOS leaves install.bat untouched, so
// the rewrite has to come after it. Error 112 covers both a settings file that cannot be created,
// as in the missing C:\NOPE, and one that cannot be filled. The two AfterNotice cases repeat a
// failure with the notice on, to show that it is already written by then.
INSTANTIATE_TEST_SUITE_P(Codes, HandOffFailure,
                         ::testing::Values(Failure{.name = "SettingsFile",
                                                   .target = "C:\\NOPE",
                                                   .closing_line = "Error 112:C:\\NOPE\\ins_$$$",
                                                   .settings_written = false},
                                           Failure{.name = "SelectDisk",
                                                   .failing_call = "DosSelectDisk",
                                                   .closing_line = "Error 113:disk",
                                                   .settings_written = true},
                                           Failure{.name = "ChDir",
                                                   .os2 = true,
                                                   .failing_call = "DosChDir",
                                                   .closing_line = "Error 114:\\TL5",
                                                   .settings_written = true},
                                           Failure{.name = "NoticeOnProtectedDisk",
                                                   .os2 = true,
                                                   .readonly_disk = true,
                                                   .notice = true,
                                                   .closing_line = "Error 115:A:\\tl5mdm.msg",
                                                   .settings_written = true},
                                           Failure{.name = "BatchOnProtectedDisk",
                                                   .readonly_disk = true,
                                                   .closing_line = "Error 116:A:\\install.bat",
                                                   .settings_written = true},
                                           Failure{.name = "SettingsOnFullDisk",
                                                   .closing_line = "Error 112:C:\\TL5\\ins_$$$",
                                                   .settings_written = true,
                                                   .full_target = true},
                                           Failure{.name = "SelectDiskAfterNotice",
                                                   .notice = true,
                                                   .failing_call = "DosSelectDisk",
                                                   .closing_line = "Error 113:disk",
                                                   .settings_written = true,
                                                   .notice_written = true},
                                           Failure{.name = "ChDirAfterNotice",
                                                   .os2 = true,
                                                   .notice = true,
                                                   .failing_call = "DosChDir",
                                                   .closing_line = "Error 114:\\TL5",
                                                   .settings_written = true,
                                                   .notice_written = true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
