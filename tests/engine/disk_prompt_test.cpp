// Disk prompts: what they show, which disk each accepts, and Esc.
#include "engine/disk_prompt.hpp"
#include "fixture_disks.hpp"
#include "machine/drives/drives.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

using namespace enginetest;

namespace {

// 43 characters with the blank at each end, expected in row 24 from column 18.
const std::string ESC_HINT_TEXT = " To cancel installation program, press ESC ";

// The character takes three bytes in UTF-8, so the string cannot be made with the fill
// constructor, which repeats a single char.
std::string double_line(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "\u2550";
    return s;
}

// a.dat on disk 1, b.dat on disk 2; disk 2 carries the low set's marker,
// disk 3 another disk's marker.
std::vector<FixtureFile> two_disk_files() {
    // The second file sits on another disk, so one install has to change disks in the middle.
    FixtureFile b = raw("b.dat", 70);
    b.disk = 2;
    return {raw("a.dat", 50), b};
}

} // namespace

// Four keys reach the prompt: the stray Up, Enter with disk 3, which has another disk's marker,
// Enter with the drive empty, and Enter with disk 2, which is accepted. Each of the first three
// must bring the same prompt back.
TEST(DiskPrompt, DistributionPromptRepeatsUntilTheDiskIsThere) {
    tl5test::TempDir dir;
    const auto files = two_disk_files();
    EngineSetup s = fixture_setup(dir, files, 3);
    put_file(dir / "disks/disk2/TL5DOS.BIN", bytes_of("x"));
    put_file(dir / "disks/disk3/TL5OS2.BIN", bytes_of("x"));
    s.keys = "Up disk A:3 Enter disk A:none Enter disk A:2 Enter";
    const auto r = run_engine(s);
    ASSERT_EQ(r.status, 0) << r.describe();

    const auto& first = r.key_wait(0);
    const std::string prompt =
        "Put the disk labeled TelvoraLink/5 Program Disk #2 into drive A: and";
    EXPECT_EQ(first.text(4, 5, static_cast<int>(prompt.size())), prompt);
    EXPECT_EQ(first.text(5, 5, 12), "press ENTER ");
    EXPECT_EQ(first.attr(4, 5), 0x0B);
    EXPECT_EQ(first.text(24, 18, 43), ESC_HINT_TEXT);
    EXPECT_EQ(first.attr(24, 18), 0x0B);
    EXPECT_EQ(first.cursor_row, 5);
    // The second line of the prompt starts at column 5 and has 12 characters, so the cursor waits
    // right behind it: 5 + 12 = 17.
    EXPECT_EQ(first.cursor_col, 17);
    // A beep as the prompt appears, for the stray key, and for each refused disk.
    for (unsigned n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        const auto& wait = r.key_wait(n);
        // The first wait has one beep, for the prompt itself, and each answer that is not accepted
        // adds one, up to four at the last wait.
        EXPECT_EQ(wait.beeps, n + 1);
        EXPECT_EQ(wait.trimmed(4), first.trimmed(4));
    }
    EXPECT_EQ(r.key_waits().size(), 4u);
    // Once the disk is accepted the hint is replaced by 43 line characters, which closes the
    // bottom edge of the frame again.
    EXPECT_EQ(r.screens.back().text(24, 18, 43), double_line(43));
    expect_tree(dir / "drive-c", installed(files), fixture_stamp(dir));
}

// In the high set disk 2 is known by TL5OS2.BIN. Host disk 2, with TL5DOS.BIN, is therefore
// refused although it would do for the low set, and host disk 3 is taken as Program Disk #2.
TEST(DiskPrompt, HighSetSecondDiskIsKnownByTheOs2Marker) {
    tl5test::TempDir dir;
    const auto files = two_disk_files();
    EngineSetup s = fixture_setup(dir, files, 3);
    s.low_set = false;
    put_file(dir / "disks/disk2/TL5DOS.BIN", bytes_of("x"));
    put_file(dir / "disks/disk3/TL5OS2.BIN", bytes_of("x"));
    // The entry belongs to disk 2, but the disk accepted in its place is host disk 3, so the file
    // has to be there as well.
    put_file(dir / "disks/disk3/b.dat", files[1].content);
    s.keys = "disk A:2 Enter disk A:3 Enter";
    const auto r = run_engine(s);
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_TRUE(r.key_wait(1).contains("Program Disk #2 into drive A: and"));
    // One beep for the prompt and one for the refused disk.
    EXPECT_EQ(r.beeps, 2u);
    expect_tree(dir / "drive-c", installed(files), fixture_stamp(dir));
}

TEST(DiskPrompt, EscEndsTheInstallationWithThanks) {
    tl5test::TempDir dir;
    EngineSetup s = fixture_setup(dir, two_disk_files(), 2);
    s.keys = "Esc";
    const auto r = run_engine(s);
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.out.find("\nThank you for using TelvoraLink/5\n"), std::string::npos)
        << r.describe();
    // Even a.dat, which is on the first disk and needs no prompt, must not be left in the target
    // directory.
    EXPECT_TRUE(dir.list("drive-c/TL5").empty());
}

// The only file of disk 2 is optional and not wanted, so the engine must go from disk 1 straight
// to disk 3. The single key wait proves that no prompt for disk 2 came in between.
TEST(DiskPrompt, UnselectedEntryOnItsOwnDiskCostsNoPrompt) {
    tl5test::TempDir dir;
    FixtureFile optional = raw("o.doc", 10);
    optional.disk = 2;
    FixtureFile b = raw("b.dat", 20);
    b.disk = 3;
    EngineSetup s = fixture_setup(dir, {raw("a.dat", 30), optional, b}, 3);
    // Rows follow the order of the file list, so this is o.doc; with copy_optional at 0 it is not
    // selected.
    s.rows[1].kind = Optional;
    s.copy_optional = 0;
    put_file(dir / "disks/disk3/TL5OS2.BIN", bytes_of("x"));
    s.keys = "disk A:3 Enter";
    const auto r = run_engine(s);
    ASSERT_EQ(r.status, 0) << r.describe();
    ASSERT_EQ(r.key_waits().size(), 1u);
    EXPECT_TRUE(r.key_wait(0).contains("Program Disk #3 into drive A: and"));
    expect_tree(dir / "drive-c", installed({raw("a.dat", 30), b}), fixture_stamp(dir));
}

TEST(DiskPrompt, FirstDestinationDiskIsNoDistributionDisk) {
    // A directory on the floppy and its root: "A:" without a path must put a.dat at the top of the
    // disk.
    struct Case {
        const char* target;
        const char* installed_as;
    };
    const Case cases[] = {{"A:\\TL5", "TL5/a.dat"}, {"A:", "a.dat"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        tl5test::TempDir dir;
        const std::vector<FixtureFile> files = {raw("a.dat", 40)};
        EngineSetup s = fixture_setup(dir, files, 2);
        s.config.drives[0].disks[1].format_bytes = 1474560;
        to_floppy(s, c.target);
        // Enter with the first distribution disk still in the drive: refused.
        s.keys = "Enter disk A:2 Enter";
        const auto r = run_engine(s);
        ASSERT_EQ(r.status, 0) << r.describe();
        const auto& first = r.key_wait(0);
        const std::string prompt =
            "Put the formatted destination disk into drive A: and press ENTER";
        EXPECT_EQ(first.text(4, 5, static_cast<int>(prompt.size())), prompt);
        EXPECT_EQ(first.attr(4, 5), 0x0B);
        EXPECT_EQ(first.trimmed(5), "");
        EXPECT_EQ(first.cursor_row, 5);
        // Column 78 is the last one inside the frame, whose right edge is column 79. Unlike at the
        // distribution prompt, the cursor does not stand behind the text.
        EXPECT_EQ(first.cursor_col, 78);
        EXPECT_EQ(first.text(24, 18, 43), ESC_HINT_TEXT);
        EXPECT_EQ(r.beeps, 2u);
        expect_tree(dir / "disks/disk2", {{c.installed_as, files[0].content}}, fixture_stamp(dir));
        // A refused disk must stay as it was: the target directory may not be made before the disk
        // has passed the check.
        EXPECT_FALSE(std::filesystem::exists(dir / "disks/disk1/TL5"));
    }
}

// The answers are: disk 3 as the destination, disk 1 as the distribution disk, disk 2 at the
// second destination prompt, which is refused, and disk 3 again. That makes three prompts and one
// refusal, hence four beeps.
TEST(DiskPrompt, LaterDestinationPromptsRefuseTheFirstDistributionDisk) {
    struct Case {
        bool os2;
        const char* other_batch; // the batch file of the other system
    };
    for (const Case& c : {Case{.os2 = true, .other_batch = "install.bat"},
                          Case{.os2 = false, .other_batch = "install.cmd"}}) {
        SCOPED_TRACE(c.other_batch);
        tl5test::TempDir dir;
        // Two cycles of 123 bytes: the first finishes no file, yet the second
        // must ask for the distribution disk again.
        const std::vector<FixtureFile> files = {raw("a.dat", 150)};
        EngineSetup s = fixture_setup(dir, files, 3);
        s.config.os2 = c.os2;
        // The batch file of the system that is not running must be enough for a refusal, so a
        // check for the running system's name alone would fail here.
        put_file(dir / "disks/disk2/" + c.other_batch, bytes_of("@echo off\r\n"));
        s.config.drives[0].disks[2].format_bytes = 1474560;
        // The 150 bytes of a.dat do not fit a pool of 123, so the file is carried over into a
        // second cycle and the disks must be changed again.
        s.pool_limit = 123;
        to_floppy(s);
        s.keys = "disk A:3 Enter disk A:1 Enter disk A:2 Enter disk A:3 Enter";
        const auto r = run_engine(s);
        ASSERT_EQ(r.status, 0) << r.describe();
        EXPECT_EQ(r.beeps, 4u);
        EXPECT_TRUE(r.key_wait(3).contains("formatted destination disk"));
        expect_tree(dir / "disks/disk3", installed(files), fixture_stamp(dir));
    }
}

TEST(DiskPrompt, EmptyDriveIsNoDestinationDisk) {
    // Two cycles of 123 bytes; Enter on an empty drive at the first and at a
    // later destination prompt shows the prompt again.
    struct Case {
        // Both scripts give three prompts and one refusal. In the first the drive is empty before
        // disk 2 is put in for the first cycle; in the second the first cycle and the return of
        // disk 1 are done before the empty drive is offered.
        const char* what;
        const char* keys;
    };
    const Case cases[] = {
        {"first prompt", "disk A:none Enter disk A:2 Enter disk A:1 Enter disk A:2 Enter"},
        {"later prompt", "disk A:2 Enter disk A:1 Enter disk A:none Enter disk A:2 Enter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tl5test::TempDir dir;
        const std::vector<FixtureFile> files = {raw("a.dat", 150)};
        EngineSetup s = fixture_setup(dir, files, 2);
        s.config.drives[0].disks[1].format_bytes = 1474560;
        s.pool_limit = 123;
        to_floppy(s);
        s.keys = c.keys;
        const auto r = run_engine(s);
        EXPECT_EQ(r.status, 0) << r.describe();
        EXPECT_EQ(r.beeps, 4u);
        expect_tree(dir / "disks/disk2", installed(files), fixture_stamp(dir));
    }
}

// Disk 2 is offered first and disk 3 when asked again. The report has one line for each request
// for a destination disk, so it shows whether the first was taken.
TEST(DiskPrompt, FirstDestinationDiskRefusedOnlyForMarkersOneToThreeOrNoDirectory) {
    struct Case {
        const char* what;
        const char* target;
        std::function<void(const tl5test::TempDir&)> prepare;
        bool accepted; // disk 2 is offered first; when it is refused, disk 3
    };
    const auto on_disk2 = [](const char* name) {
        // The inner function outlives this call, so it captures name by value; the pointer stays
        // good because the names passed are string literals.
        return [name](const tl5test::TempDir& dir) {
            put_file(dir / "disks/disk2/" + name, bytes_of("x"));
        };
    };
    const Case cases[] = {
        {.what = "disk 2's marker",
         .target = "A:\\TL5",
         .prepare = on_disk2("TL5DOS.BIN"),
         .accepted = false},
        {.what = "disk 3's marker",
         .target = "A:\\TL5",
         .prepare = on_disk2("TL5OS2.BIN"),
         .accepted = false},
        {.what = "disk 4's marker is not looked for",
         .target = "A:\\TL5",
         .prepare = on_disk2("MACROS.DOC"),
         .accepted = true},
        {.what = "the directory is there already",
         .target = "A:\\TL5",
         .prepare = [](const tl5test::TempDir& dir) { dir.mkdir("disks/disk2/TL5"); },
         .accepted = true},
        // Only disk 3 has the folder the directory goes into.
        {.what = "the directory cannot be made",
         .target = "A:\\SUB\\TL5",
         .prepare = [](const tl5test::TempDir& dir) { dir.mkdir("disks/disk3/SUB"); },
         .accepted = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tl5test::TempDir dir;
        const std::vector<FixtureFile> files = {raw("a.dat", 40)};
        EngineSetup s = fixture_setup(dir, files, 3);
        c.prepare(dir);
        to_floppy(s, c.target);
        // Answers by function instead of a key script. The numbers are indices from 0, so 1 and
        // then 2 mean host disks 2 and 3.
        s.disks = destination_disks_1_then_2();
        const auto r = run_engine(s);
        ASSERT_EQ(r.status, 0) << r.describe();
        EXPECT_EQ(r.report, c.accepted ? "destination\n" : "destination\ndestination\n");
        // Skips the three characters of "A:\" and turns the rest into a host path: "A:\SUB\TL5"
        // becomes "SUB/TL5/a.dat".
        std::string rel = std::string(c.target + 3) + "\\a.dat";
        std::replace(rel.begin(), rel.end(), '\\', '/');
        const std::string host = find_host(dir / (c.accepted ? "disks/disk2" : "disks/disk3"), rel);
        ASSERT_FALSE(host.empty()) << rel;
        EXPECT_TRUE(read_bytes(host) == files[0].content);
    }
}
