/*
 * Checks the dialog that asks for the drive and directory to install into: which entries it
 * accepts, what it stores and creates, and when it warns about an earlier installation.
 * destination() builds a machine over the folders of a TempDir, runs ask_destination in a fork and
 * reports the settings; the tests then inspect both the report and the folders. A rejected entry
 * makes the dialog ask again, so scripts that may be rejected append RETRY to come to an end. Most
 * entries are judged under DOS and OS/2, because the two modes differ on disks that cannot be
 * written.
 */
#include "console/screen.hpp"
#include "destination/destination.hpp"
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

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

using tl5test::RunResult;

// A valid entry typed after a rejected one, so that every run ends: a bare
// drive, accepted without creating anything.
const std::string RETRY = " 'D:' Enter";

// The defaults give a DOS run started from A: with a writable drive C.
struct Setup {
    bool os2 = false;
    char start = 'A';
    bool readonly_c = false;
    bool drive_d = false;
};

// The caller owns dir and prepares files in it before the call; afterwards it can look there for
// what the run created.
RunResult destination(const Setup& in, const std::string& keys, tl5test::TempDir& dir) {
    machine::MachineConfig cfg = tl5test::dialog_machine(dir, {.os2 = in.os2});
    cfg.start_drive = in.start;
    // Relies on drive C being the second entry in the list from dialog_machine.
    cfg.drives[1].medium.readonly = in.readonly_c;
    // Backs D: with a real folder, which is needed when a test puts files there.
    if (in.drive_d) cfg.drives.push_back(machine::fixed_drive('D', dir.mkdir("drive-d")));
    // Part of every run made here. The entry b:\tl5 uses it: the DOS run stores it, the OS/2 run
    // rejects it.
    cfg.drives.push_back(machine::removable_drive('B', {}, -1)); // no disk in it
    return tl5test::run_forked(cfg, keys, [] {
        tl5test::start_dialogs();
        ask_destination();
        tl5test::report_settings();
        return 0;
    });
}

// An entry and how both modes judge it. Acceptance defaults to false, so a row for an entry
// rejected in both modes needs just a name and keys.
struct EntryCase {
    const char* name;
    std::string keys; // typed before Enter
    bool readonly_c = false;
    bool accepted_dos = false;
    bool accepted_os2 = false;
    const char* stored = "";  // target_path when accepted
    // Compared with the name on the host, which keeps the typed case: c:\tl5 creates tl5 although
    // C:\TL5 is stored.
    const char* created = ""; // folder that appears in drive-c, or ""
    // "1" when the target is on the drive the program was started from. It follows that drive and
    // not the kind of disk: C: gives "1" when started from C.
    const char* floppy = "0";
    // Checked for accepted entries; a rejected one is expected to give exactly one beep.
    unsigned beeps = 0; // characters beyond the field
};

// The test parameter is a tuple, and gtest prints its entry through this function.
void PrintTo(const EntryCase& c, std::ostream* os) {
    *os << c.name;
}

// The second element selects OS/2, so each table row runs once per mode.
class DestinationEntries : public ::testing::TestWithParam<std::tuple<EntryCase, bool>> {};

TEST_P(DestinationEntries, JudgedAndStored) {
    const auto& [c, os2] = GetParam();
    tl5test::TempDir dir;
    // Creates drive-c along with a folder for the existing_directory row, so the final listing
    // contains EXISTS in every case.
    dir.mkdir("drive-c/EXISTS");
    // With empty keys the first Enter takes the default proposal.
    const RunResult r =
        destination({.os2 = os2, .readonly_c = c.readonly_c}, c.keys + " Enter" + RETRY, dir);
    const bool accepted = os2 ? c.accepted_os2 : c.accepted_dos;
    if (accepted) {
        // The retry keys are left over: the run ends when the script runs out.
        ASSERT_EQ(r.status, 0) << r.describe();
        const auto s = tl5test::reported(r);
        EXPECT_EQ(s.at("target_path"), c.stored);
        EXPECT_EQ(s.at("floppy_target"), c.floppy);
        EXPECT_EQ(r.beeps, c.beeps);
        // Looks at the last moment a key was asked for: no rejection message may be on the screen.
        EXPECT_FALSE(r.key_waits().back()->contains("Your entry was invalid"));
        // An empty name means that no folder is expected, as when C:\RO is accepted on a
        // write-protected disk.
        if (*c.created) {
            EXPECT_TRUE(dir.exists(std::string("drive-c/") + c.created));
        }
    } else {
        ASSERT_EQ(r.status, 0) << r.describe();
        // D: comes from RETRY, which proves that the first entry was turned down and the dialog
        // asked again.
        EXPECT_EQ(tl5test::reported(r).at("target_path"), "D:");
        EXPECT_EQ(r.beeps, 1u);
        const auto& retry = r.screen_with("Your entry was invalid, please try again.");
        EXPECT_EQ(retry.find("Your entry was invalid"), std::make_pair(18, 18));
        EXPECT_EQ(retry.attr(18, 18), 0x0F);
    }
    // Nothing besides the accepted folder is created.
    std::vector<std::string> expected = {"EXISTS"};
    // EXISTS is in the list already and must not be added twice.
    if (accepted && *c.created && std::string(c.created) != "EXISTS") expected.push_back(c.created);
    // Sorted to match the listing: ABCDEFGH, for instance, belongs before EXISTS.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.list("drive-c"), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DestinationEntries,
    ::testing::Combine(
        ::testing::Values(EntryCase{.name = "default",
                                    .keys = "",
                                    .accepted_dos = true,
                                    .accepted_os2 = true,
                                    .stored = "C:\\TL5",
                                    .created = "TL5"},
                          EntryCase{.name = "lower_case_stored_upper",
                                    .keys = "'c:\\tl5'",
                                    .accepted_dos = true,
                                    .accepted_os2 = true,
                                    .stored = "C:\\TL5",
                                    .created = "tl5"},
                          EntryCase{.name = "existing_directory",
                                    .keys = "'C:\\EXISTS'",
                                    .accepted_dos = true,
                                    .accepted_os2 = true,
                                    .stored = "C:\\EXISTS",
                                    .created = "EXISTS"},
                          EntryCase{.name = "no_drive", .keys = "'TL5'"},
                          EntryCase{.name = "no_colon", .keys = "'C\\TL5'"},
                          EntryCase{.name = "empty", .keys = "'x' Backspace"},
                          EntryCase{.name = "no_such_drive", .keys = "'Q:\\TL5'"},
                          EntryCase{.name = "missing_parent", .keys = "'C:\\NO\\SUB'"},
                          EntryCase{.name = "escapes_the_drive", .keys = "'C:\\..\\OUT'"},
                          EntryCase{.name = "bare_other_drive",
                                    .keys = "'d:'",
                                    .accepted_dos = true,
                                    .accepted_os2 = true,
                                    .stored = "D:"},
                          EntryCase{.name = "source_drive_root",
                                    .keys = "'a:\\'",
                                    .accepted_dos = true,
                                    .accepted_os2 = true,
                                    .stored = "A:",
                                    .floppy = "1"},
                          EntryCase{.name = "source_drive_dir",
                                    .keys = "'a:\\tl5'",
                                    .accepted_dos = true,
                                    .accepted_os2 = true,
                                    .stored = "A:\\TL5",
                                    .floppy = "1"},
                          EntryCase{.name = "source_drive_up_and_back",
                                    .keys = "'a:\\x\\..\\tl5'",
                                    .accepted_dos = true,
                                    .accepted_os2 = true,
                                    .stored = "A:\\X\\..\\TL5",
                                    .floppy = "1"},
                          EntryCase{.name = "source_drive_escapes", .keys = "'a:\\..\\tl5'"},
                          // Names a directory entry cannot hold: invalid paths.
                          EntryCase{.name = "leading_blank", .keys = "'C:\\ TL5'"},
                          EntryCase{.name = "blank_after_colon", .keys = "'C: TL5'"},
                          EntryCase{.name = "reserved_mark", .keys = "'C:\\T+L5'"},
                          EntryCase{.name = "delete_character", .keys = "'C:\\TL' key:7F0E"},
                          EntryCase{.name = "control_character", .keys = "'C:\\TL' key:011E"},
                          EntryCase{.name = "longer_than_field",
                                    .keys = "'C:\\ABCDEFGHIJKLMNOPQRST'",
                                    .accepted_dos = true,
                                    .accepted_os2 = true,
                                    .stored = "C:\\ABCDEFGHIJKLMNOP",
                                    .created = "ABCDEFGH",
                                    .beeps = 4},
                          // A write-protected disk shows up only later under DOS.
                          EntryCase{.name = "read_only_disk",
                                    .keys = "'C:\\RO'",
                                    .readonly_c = true,
                                    .accepted_dos = true,
                                    .stored = "C:\\RO"},
                          EntryCase{.name = "drive_not_ready",
                                    .keys = "'b:\\tl5'",
                                    .accepted_dos = true,
                                    .stored = "B:\\TL5"}),
        ::testing::Bool()),
    [](const auto& info) {
        // gtest allows letters, digits and underscores here and needs unique names; the suffix
        // keeps the two runs of a row apart.
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "_os2" : "_dos");
    });

// A folder reached through a link that leads out of the drive does not
// exist for the program: creating below it must fail with an error that the
// dialog does not take for an existing directory.
TEST(Destination, LinkOutOfTheDriveIsRejected) {
    for (bool os2 : {false, true}) {
        tl5test::TempDir dir;
        const std::string outside = dir.mkdir("outside");
        // The drive's folder has to exist before the link can be placed in it.
        dir.mkdir("drive-c");
        std::filesystem::create_directory_symlink(outside, dir / "drive-c/LINK");
        for (const char* entry : {"'C:\\LINK\\SUB'", "'C:\\LINK'"}) {
            // The parentheses matter: entry and " Enter" are both character pointers and could not
            // be added, while " Enter" + RETRY is a std::string.
            const RunResult r = destination({.os2 = os2}, entry + (" Enter" + RETRY), dir);
            ASSERT_EQ(r.status, 0) << r.describe();
            EXPECT_EQ(tl5test::reported(r).at("target_path"), "D:") << entry << os2;
            // Shows that nothing was created through the link, either at its target or below it.
            EXPECT_TRUE(dir.list("outside").empty()) << os2;
        }
    }
}

// A general failure (31) belongs to the error class that the run-time
// library's directory creation reports as access denied: real mode takes the
// entry, protected mode rejects it.
TEST(Destination, GeneralFailureOfDirectoryCreation) {
    for (bool os2 : {false, true}) {
        tl5test::TempDir dir;
        machine::MachineConfig cfg = tl5test::dialog_machine(dir, {.os2 = os2});
        // Both calls fail, so creating the directory fails in either mode.
        cfg.failing_calls = {"rt_mkdir", "DosMkDir"};
        // Gives the D: of RETRY a disk for the mode that rejects the first entry.
        cfg.drives.push_back(machine::fixed_drive('D', dir.mkdir("drive-d")));
        const RunResult r = tl5test::run_forked(cfg, "Enter" + RETRY, [] {
            tl5test::start_dialogs();
            ask_destination();
            tl5test::report_settings();
            return 0;
        });
        ASSERT_EQ(r.status, 0) << r.describe();
        // DOS stores C:\TL5 although nothing was created, and the retry keys stay unread. OS/2
        // beeps once and ends with D:.
        EXPECT_EQ(tl5test::reported(r).at("target_path"), os2 ? "D:" : "C:\\TL5") << os2;
        EXPECT_EQ(r.beeps, os2 ? 1u : 0u);
        EXPECT_FALSE(dir.exists("drive-c/TL5"));
    }
}

TEST(Destination, DefaultNamesTheStartDriveWhenStartedFromC) {
    tl5test::TempDir dir;
    // No RETRY is needed, since the default is accepted at once.
    const RunResult r = destination({.start = 'C'}, "Enter", dir);
    const auto s = tl5test::reported(r);
    EXPECT_EQ(s.at("target_path"), "C:\\TL5");
    EXPECT_EQ(s.at("floppy_target"), "1");
    EXPECT_FALSE(dir.exists("drive-c/TL5")); // made later, on the destination disk
}

TEST(Destination, Screen) {
    tl5test::TempDir dir;
    // The first entry lacks a drive and is rejected, so one run shows both the fresh and the
    // repeated dialog.
    const RunResult r = destination({}, "'TL5' Enter" + RETRY, dir);
    const auto& s = r.key_wait(0);
    EXPECT_EQ(s.text(4, 5, 68),
              "Type the drive and directory where TelvoraLink/5 is to be installed,");
    EXPECT_EQ(s.text(5, 5, 72),
              "then press ENTER. (If the directory does not exist, it will be created.)");
    EXPECT_EQ(s.text(10, 25, 23), "┌─────────────────────┐");
    EXPECT_EQ(s.text(11, 25, 23), "│C:\\TL5               │");
    EXPECT_EQ(s.text(12, 25, 23), "└─────────────────────┘");
    EXPECT_EQ(s.attr(4, 5), 0x0B);
    EXPECT_EQ(s.attr(10, 25), 0x0B);
    EXPECT_EQ(s.attr(11, 47), 0x0B);
    // The box has 21 cells inside, columns 26 to 46; the 20 checked here are bright white, while
    // the frame is light cyan.
    for (int col = 26; col < 46; ++col) EXPECT_EQ(s.attr(11, col), 0x0F) << col;
    EXPECT_TRUE(s.cursor_visible);
    EXPECT_EQ(s.cursor_row, 11);
    EXPECT_EQ(s.cursor_col, 26);

    // After a rejection the field shows the rejected entry again, on fresh cells.
    const auto& retry = r.screen_with("Your entry was invalid");
    // TL5 is followed by blanks up to the frame: no dots or remains of the earlier edit may be
    // left.
    EXPECT_EQ(retry.text(11, 25, 23), "│TL5                  │");
    // The cursor is back on the first cell, where typing replaces the whole entry. RETRY depends
    // on this, as its keys do not delete the old text.
    EXPECT_EQ(retry.cursor_col, 26);
}

// An earlier installation in the target: the sizes of every catalogue file
// found there count, whatever will be selected; other files do not.
void write_installation(tl5test::TempDir& dir, const std::string& folder) {
    // The counted sizes add up to 120 + 30 + 1000 + 7 = 1157; the 5000 bytes of NOTES.TXT would
    // show at once if they were included. One name is in lower case, so the search must ignore
    // case.
    dir.write(folder + "/TL5.CFG", std::string(120, 'c'));
    dir.write(folder + "/tl5.ans", std::string(30, 'a'));
    dir.write(folder + "/TL5OS2.EXE", std::string(1000, 'x'));
    dir.write(folder + "/MACROS.DOC", std::string(7, 'm'));
    dir.write(folder + "/NOTES.TXT", std::string(5000, 'n'));
}

TEST(Destination, EarlierInstallationWarnsAndCounts) {
    for (bool os2 : {false, true}) {
        tl5test::TempDir dir;
        write_installation(dir, "drive-c/TL5");
        // Enter accepts C:\TL5, Up leaves the "No" that is marked at first, and the last Enter
        // confirms going on.
        const RunResult r = destination({.os2 = os2}, "Enter Up Enter", dir);
        ASSERT_EQ(r.status, 0) << r.describe();
        const auto s = tl5test::reported(r);
        EXPECT_EQ(s.at("bytes_replaced"), "1157");
        EXPECT_EQ(s.at("target_path"), "C:\\TL5");
        // No entry is rejected in this run, yet one beep is expected.
        EXPECT_EQ(r.beeps, 1u);
        // Wait 0 is the entry field and wait 1 the question, as the first Enter is a single key.
        const auto& w = r.key_wait(1);
        EXPECT_EQ(w.text(4, 5, 61),
                  "Installing TelvoraLink/5 into C:\\TL5 may destroy the contents");
        EXPECT_EQ(w.text(5, 5, 42), "of existing systems and system settings...");
        EXPECT_EQ(w.text(7, 25, 24), "Do you want to continue?");
        EXPECT_EQ(w.attr(7, 25), 0x0B);
        EXPECT_EQ(w.text(12, 38, 3), "►No");
        EXPECT_FALSE(w.contains("Type the drive")); // the work area was cleared
        EXPECT_FALSE(w.cursor_visible);
    }
}

TEST(Destination, EarlierInstallationNoOrEscKeepsFiles) {
    // Both scripts decline: the second Enter confirms the marked "No", and Esc ends the program
    // directly.
    for (const char* keys : {"Enter Enter", "Enter Esc"}) {
        tl5test::TempDir dir;
        write_installation(dir, "drive-c/TL5");
        const RunResult r = destination({}, keys, dir);
        EXPECT_EQ(r.status, 255) << keys;
        EXPECT_NE(r.out.find(tl5test::THANK_YOU), std::string::npos) << r.out;
        EXPECT_EQ(dir.read("drive-c/TL5/TL5.CFG"), std::string(120, 'c'));
        // The five files of write_installation, none removed and none added.
        EXPECT_EQ(dir.list("drive-c/TL5").size(), 5u);
    }
}

TEST(Destination, NoConfigurationFileNoWarning) {
    tl5test::TempDir dir;
    dir.write("drive-c/TL5/tl5.ans", "old");
    const RunResult r = destination({}, "Enter", dir);
    ASSERT_EQ(r.status, 0) << r.describe();
    // tl5.ans holds 3 bytes but is not counted: without TL5.CFG the folder does not pass for an
    // earlier installation.
    EXPECT_EQ(tl5test::reported(r).at("bytes_replaced"), "0");
    // The field's Enter is the one key asked for, so no question followed.
    EXPECT_EQ(r.key_waits().size(), 1u);
    EXPECT_TRUE(r.key_waits().back()->cursor_visible);
}

TEST(Destination, EarlierInstallationPathsJoinedOnce) {
    // A bare drive and a trailing backslash each give one separator.
    struct Case {
        const char* keys;
        const char* folder;
        const char* shown;
    };
    for (const Case& c : {Case{"'D:' Enter Up Enter", "drive-d", "D:"},
                          Case{"'c:\\tl5\\' Enter Up Enter", "drive-c/TL5", "C:\\TL5\\"}}) {
        tl5test::TempDir dir;
        dir.mkdir("drive-d");
        // Written before the run, since the dialog looks for the files as soon as the entry is
        // accepted.
        write_installation(dir, c.folder);
        const RunResult r = destination({.drive_d = true}, c.keys, dir);
        ASSERT_EQ(r.status, 0) << c.keys << r.describe();
        // The full sum is reached only if the files are found under the joined path.
        EXPECT_EQ(tl5test::reported(r).at("bytes_replaced"), "1157") << c.keys;
        // The words on both sides pin down the printed path, so an additional separator would fail
        // the check.
        EXPECT_TRUE(
            r.screen_with("may destroy").contains(std::string("into ") + c.shown + " may destroy"));
    }
}

TEST(Destination, TypedPercentShownLiterally) {
    tl5test::TempDir dir;
    // The configuration file is there to bring up the warning, which prints the path. The folder
    // is in upper case, like the stored form of the typed c:\%s.
    dir.write("drive-c/%S/TL5.CFG", "x");
    const RunResult r = destination({}, "'c:\\%s' Enter Up Enter", dir);
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(tl5test::reported(r).at("target_path"), "C:\\%S");
    // Passed as a format string, %S would be taken for a conversion; the path has to be printed as
    // plain text.
    EXPECT_TRUE(
        r.screen_with("may destroy").contains("Installing TelvoraLink/5 into C:\\%S may destroy"));
}

} // namespace
