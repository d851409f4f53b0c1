// The host program end to end, as a child process.
#include "support/host_run.hpp"

#include <gtest/gtest.h>

using tl5test::run_host;

namespace {

TEST(HostRun, BadOptionsEndWithStatus64AndOneLine) {
    const auto r = run_host({"--os", "amiga"});
    EXPECT_EQ(r.status, 64);
    // rfind with position 0 can match only at the start, so this checks for a prefix.
    EXPECT_EQ(r.err.rfind("tl5ins: ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(r.screens.empty());
}

// The log path is tried before the run, so a bad one ends like a wrong option and not in the
// middle of the installation.
TEST(HostRun, UnwritableScreenLogIsABadOption) {
    const auto r = run_host({"--screen-log", "/no/such/dir/log"});
    EXPECT_EQ(r.status, 64);
    EXPECT_NE(r.err.find("/no/such/dir/log"), std::string::npos);
}

TEST(HostRun, ScriptRunningOutEndsWithStatus65AfterAKeyWait) {
    const auto r = run_host({}, "Enter");
    ASSERT_EQ(r.status, 65) << r.describe();
    // One wait was answered by Enter and at least one more was not.
    ASSERT_GE(r.key_waits().size(), 2u);
    const auto* end = r.end_record();
    ASSERT_NE(end, nullptr);
    // Compares addresses: end_record() must point at the last element of screens itself, not at an
    // equal record.
    EXPECT_EQ(&r.screens.back(), end) << "the end record comes last";
    EXPECT_EQ(end->status, 65);
    EXPECT_EQ(r.exit_record(), nullptr);
    // The screen that waited in vain is the one the run ended on.
    EXPECT_EQ(r.last_key_wait().row(11), end->row(11));
    // Sequence numbers start at 1 and have no gaps, so a record lost or out of order shows up
    // here.
    for (std::size_t i = 0; i < r.screens.size(); ++i) EXPECT_EQ(r.screens[i].seq, i + 1);
    EXPECT_NE(r.err.find("run out"), std::string::npos);
}

TEST(HostRun, EscOnTheFirstDialogPrintsTheClosingLineAndEnds255) {
    for (const char* os : {"dos", "os2"}) {
        const auto r = run_host({"--os", os}, "Esc");
        ASSERT_EQ(r.status, 255) << os << r.describe();
        EXPECT_NE(r.out.find("Thank you for using TelvoraLink/5"), std::string::npos) << r.out;
        const auto* exit = r.exit_record();
        ASSERT_NE(exit, nullptr);
        EXPECT_EQ(exit->status, 255);
        EXPECT_TRUE(exit->contains("Thank you for using TelvoraLink/5"));
        ASSERT_NE(r.end_record(), nullptr);
        EXPECT_EQ(r.end_record()->status, 255);
        // The frame drawn by the first dialog, in the graphic characters.
        const auto& first = r.key_wait(0);
        // text() gives UTF-8, where the top left corner is U+2554. row_cp437() gives one byte a
        // cell, so index 79 is the last column; 0xBC is the bottom right corner in code page 437.
        EXPECT_EQ(first.text(0, 0, 1), "\u2554");
        EXPECT_EQ(static_cast<unsigned char>(first.row_cp437(24)[79]), 0xBC);
        EXPECT_EQ(first.attr(0, 0), 0x0F);
    }
}

TEST(HostRun, DosRunsInstallBatOfTheStartDriveAndEndsWithTheInstallersStatus) {
    tl5test::TempDir disk;
    disk.copy_tree(TL5_BUILD_DIR "/dist/high/disk1", "b");
    // Written after the copy, so that this batch file is the one in place. Its echo lines before
    // and after tl5ins show that the command processor carries on once the installer has ended.
    disk.write("b/install.BAT", "@echo off\r\necho before\r\ntl5ins\r\necho after\r\n");
    const auto r =
        run_host({"--disk", "B:=" + (disk / "b") + ",format=1.2M", "--start", "B:"}, "Esc");
    // The status is the installer's 255, although the batch file ran another command after it.
    ASSERT_EQ(r.status, 255) << r.describe();
    const auto before = r.out.find("before");
    const auto thanks = r.out.find("Thank you for using TelvoraLink/5");
    const auto after = r.out.find("after");
    ASSERT_NE(before, std::string::npos) << r.out;
    ASSERT_NE(thanks, std::string::npos) << r.out;
    ASSERT_NE(after, std::string::npos) << r.out;
    EXPECT_LT(before, thanks);
    EXPECT_LT(thanks, after);
    ASSERT_NE(r.end_record(), nullptr);
    EXPECT_TRUE(r.end_record()->contains("after"));
}

TEST(HostRun, InstallerThatNeverStartsEndsWith66AndOneLine) {
    tl5test::TempDir disk;
    // GOTO end jumps over the tl5ins line, so the batch file names the installer but never runs
    // it.
    disk.write("b/install.bat",
               "echo off\r\necho no installer here\r\nGOTO end\r\ntl5ins\r\n:end\r\n");
    disk.mkdir("empty");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* line;
    };
    const Case cases[] = {
        {"batch file never runs it",
         {"--disk", "B:=" + (disk / "b"), "--start", "b:"},
         "tl5ins: B:\\INSTALL.BAT ended without running tl5ins, so the installer never started\n"},
        {"no batch file",
         {"--disk", "B:=" + (disk / "empty"), "--start", "b:"},
         "tl5ins: no install.bat in the root of drive B:, so the installer never started\n"},
    };
    for (const Case& c : cases) {
        const auto r = run_host(c.args);
        EXPECT_EQ(r.status, 66) << c.name << r.describe();
        EXPECT_EQ(r.err, c.line) << c.name;
        EXPECT_EQ(r.exit_record(), nullptr) << c.name;
        ASSERT_NE(r.end_record(), nullptr) << c.name;
        EXPECT_EQ(r.end_record()->status, 66) << c.name;
    }
    // Runs the first case again for its output: the batch file did run up to its echo, so status
    // 66 does not mean that nothing was executed.
    EXPECT_NE(run_host(cases[0].args).out.find("no installer here"), std::string::npos);
}

TEST(HostRun, ASecondRunWorksOnWhatTheFirstLeft) {
    const auto first = run_host({}, "Esc");
    ASSERT_EQ(first.status, 255);
    first.dir->write("work/drive-c/MARK.TXT", "x");
    // Sharing the first run's directory makes the second work on the same drives and disks. The
    // marker file would be gone if the folders were set up afresh.
    tl5test::HostRun again;
    again.dir = first.dir;
    again.args = {"--start", "C:"};
    const auto second = run_host(again);
    // C: has no install.bat: nothing to start.
    EXPECT_EQ(second.status, 66) << second.describe();
    EXPECT_TRUE(second.dir->exists("work/drive-c/MARK.TXT"));
    EXPECT_TRUE(second.dir->exists("disks/disk2"));
}

// The bundled drive A: has two disks, so the script is refused at the start with 64 instead of
// failing when the item is reached.
TEST(HostRun, ScriptDiskBeyondTheDrivesDisksIsABadOption) {
    const auto r = run_host({}, "disk A:3");
    EXPECT_EQ(r.status, 64);
    EXPECT_NE(r.err.find("disk A:3"), std::string::npos) << r.err;
}

} // namespace
