// Whole installations from the sample disk sets.
#include "engine/disk_prompt.hpp"
#include "engine_run.hpp"
#include "machine/drives/drives.hpp"
#include "support/sample_machine.hpp"

#include <gtest/gtest.h>

#include <cstring>

using namespace enginetest;
using tl5test::SampleSet;

namespace {

// TL5_BUILD_DIR has to be a string literal macro, because it is joined to the text beside it at
// compile time.
const char* payload_dir(bool low) {
    return low ? TL5_BUILD_DIR "/dist/low/payload" : TL5_BUILD_DIR "/dist/high/payload";
}

// The files an installation puts into the destination, by what selects them.
const std::vector<std::string> CORE_FILES = {
    "tl5.ans",    "tl5.cfg",     "tl5.key",     "tl5.prf",     "tl5.seq",      "tl5.hlp",
    "tl5ins.rdy", "tl5.vir",     "pickup.rdy",  "ring.rdy",    "tl5.dat",      "tl5.mdm",
    "greet.rdy",  "read.me",     "post.rdy",    "chkpost.rdy", "sendpost.rdy", "readpost.rdy",
    "upkeep.rdy", "addpost.rdy", "homesite.rdy"};
const std::vector<std::string> DOS_FILES = {"tl5dos.exe", "tl5.ovl", "sk5dos.exe"};
const std::vector<std::string> OS2_FILES = {"tl5os2.exe", "sk5os2.exe", "ve5.exe", "tl5os2.ico"};
// OS/2 files that only come with the optional files.
const std::vector<std::string> OS2_OPTIONAL_FILES = {"linktest.exe", "linktest.ico"};
const std::vector<std::string> OPTIONAL_FILES = {
    "tl5quill.ref", "pickup.sk",  "ring.sk",     "macros.doc",  "termvt.sk",   "halfscr.sk",
    "tracer.sk",    "emu3101.sk", "greet.sk",    "varconv.exe", "postbox.doc", "post.sk",
    "chkpost.sk",   "upkeep.sk",  "readpost.sk", "sendpost.sk", "addpost.sk",  "homesite.sk"};

// The payload of every file the setup asks for, by its place below the
// destination root; a destination floppy also gets the batch file in its root.
std::map<std::string, Bytes> expected_files(const EngineSetup& s, const std::string& dir_below) {
    // Works on a copy, since the groups chosen below are appended to it and the shared list must
    // stay as it is for the next case.
    std::vector<std::string> names = CORE_FILES;
    const bool dos = s.versions == DosOnly || s.versions == Both;
    const bool os2 = s.versions == Os2Only || s.versions == Both;
    const auto add = [&names](const std::vector<std::string>& more) {
        names.insert(names.end(), more.begin(), more.end());
    };
    if (dos) add(DOS_FILES);
    if (os2) add(OS2_FILES);
    // These two need both choices at once: a DOS install with the optional files leaves them out,
    // and so does an OS/2 install without them.
    if (os2 && s.copy_optional) add(OS2_OPTIONAL_FILES);
    if (s.copy_optional) add(OPTIONAL_FILES);
    std::map<std::string, Bytes> files;
    for (const std::string& name : names) {
        const std::string host = find_host(payload_dir(s.low_set), name);
        EXPECT_FALSE(host.empty()) << "no payload for " << name;
        // The key carries the folder: "read.me" becomes "TL5/read.me" below "TL5", but stays
        // "read.me" when the folder is empty, which avoids a leading slash that would not match
        // the tree.
        files[dir_below.empty() ? name : dir_below + "/" + name] = read_bytes(host);
    }
    if (s.floppy_target) {
        // The batch file follows the system the machine runs, not the versions being installed,
        // and its key never gets the folder in front.
        const std::string batch = s.config.os2 ? "install.CMD" : "install.BAT";
        const std::string host = find_host(payload_dir(s.low_set), batch);
        EXPECT_FALSE(host.empty()) << "no payload for " << batch;
        files[batch] = read_bytes(host);
    }
    return files;
}

// A copy of a sample set on A:, C: empty; tl5.mdm on disk 1 gets an old date.
EngineSetup sample_setup(const tl5test::TempDir& dir, SampleSet set) {
    EngineSetup s;
    s.low_set = set == SampleSet::Low;
    s.config = tl5test::sample_machine(dir, set);
    dir.mkdir("drive-c/TL5"); // made by the destination dialog
    const std::string mdm = find_host(dir / "disks/disk1", "tl5.mdm");
    // Writing the file's own bytes back leaves the content alone and changes just its date,
    // because put_file gives tl5.mdm the distribution's date. That date is the one expect_tree
    // later compares the installed files with.
    put_file(mdm, read_bytes(mdm));
    return s;
}

std::string stamp_of(const tl5test::TempDir& dir) {
    return find_host(dir / "disks/disk1", "tl5.mdm");
}

// Each writing phase asks for the destination disk, and the reading phase
// after it for the distribution disk last used.
void expect_turns(const std::string& report) {
    SCOPED_TRACE(report);
    std::vector<std::string> prompts;
    // Takes complete lines only: text after the last newline is dropped, so the report has to end
    // each prompt with one.
    for (std::size_t at = 0, end; (end = report.find('\n', at)) != std::string::npos; at = end + 1)
        prompts.push_back(report.substr(at, end - at));
    // Three prompts are the least that show a change to the destination and back. The assertion
    // also ends this helper early, so prompts[0] is not read from an empty list.
    ASSERT_GE(prompts.size(), 3u);
    EXPECT_EQ(prompts[0], "destination");
    // Disk 1 is in the drive at the start and is read without a prompt, so it counts as last used
    // before any prompt names it. For "destination, disk 1, disk 2, destination, disk 2" the first
    // destination must be followed by disk 1 and the second by disk 2.
    std::string last_disk = "disk 1";
    for (std::size_t i = 0; i < prompts.size(); ++i) {
        if (prompts[i] != "destination") {
            last_disk = prompts[i];
        } else if (i + 1 < prompts.size()) {
            // A destination prompt that ends the list is not checked, since no reading phase
            // follows the last writing phase.
            EXPECT_EQ(prompts[i + 1], last_disk) << "after prompt " << i;
        }
    }
}

} // namespace

TEST(Install, LowSetToHardDiskAskingForEachDisk) {
    tl5test::TempDir dir;
    EngineSetup s = sample_setup(dir, SampleSet::Low);
    // Disk 1 is already in A:, so the script starts with disk 2. Each disk item changes the floppy
    // before the Enter that answers the prompt.
    s.keys = "disk A:2 Enter disk A:3 Enter disk A:4 Enter";
    const auto r = run_engine(s);
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(r.beeps, 3u); // one as each prompt appears
    // Key waits count from 0, so wait 0 is the prompt for disk 2 and wait 2 the one for disk 4.
    EXPECT_TRUE(r.key_wait(0).contains("Program Disk #2 into drive A: and"));
    EXPECT_TRUE(r.key_wait(2).contains("Program Disk #4 into drive A: and"));
    expect_tree(dir / "drive-c", expected_files(s, "TL5"), stamp_of(dir));
}

TEST(Install, HighSetToHardDiskInSeveralPools) {
    struct Case {
        const char* what;
        std::uint32_t pool_limit;
        VersionChoice versions;
        int copy_optional;
    };
    // The limits are built from 63,000 and its halves, rounded down: 630,000 is ten full chunks,
    // 7,875 is 63,000 halved three times, and 984 is what six halvings leave. Files therefore
    // cross chunk borders at different places in each case.
    const Case cases[] = {
        {.what = "ten chunks", .pool_limit = 630000, .versions = Both, .copy_optional = 1},
        {.what = "one chunk of 7,875 bytes",
         .pool_limit = 7875,
         .versions = Os2Only,
         .copy_optional = 0},
        {.what = "three chunks and a last one of 984",
         .pool_limit = 3 * 63000 + 984,
         .versions = DosOnly,
         .copy_optional = 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tl5test::TempDir dir;
        EngineSetup s = sample_setup(dir, SampleSet::High);
        s.pool_limit = c.pool_limit;
        s.versions = c.versions;
        s.copy_optional = c.copy_optional;
        // The DOS files without the optional ones come from disk 1 alone, as the backslash test
        // shows by running without keys. OS/2 files or optional files bring in disk 2, which
        // happens in all three cases here.
        const bool disk2 = c.versions != DosOnly || c.copy_optional;
        s.keys = disk2 ? "disk A:2 Enter" : "";
        const auto r = run_engine(s);
        ASSERT_EQ(r.status, 0) << r.describe();
        expect_tree(dir / "drive-c", expected_files(s, "TL5"), stamp_of(dir));
    }
}

TEST(Install, TargetEndingInBackslashGetsNoSecondOne) {
    tl5test::TempDir dir;
    EngineSetup s = sample_setup(dir, SampleSet::High);
    s.versions = DosOnly;
    s.copy_optional = 0;
    s.target = "C:\\";
    const auto r = run_engine(s);
    ASSERT_EQ(r.status, 0) << r.describe();
    // The empty folder name gives bare file names as keys, so the files are expected directly in
    // the root of C:.
    expect_tree(dir / "drive-c", expected_files(s, ""), stamp_of(dir));
}

// The pool is kept small so that it fills many times, and each filling costs a change to the
// destination and back. The report is checked for that order as well as the files for their
// content.
TEST(Install, DestinationFloppyTakesTurnsWithTheDistributionDisks) {
    struct Case {
        const char* what;
        SampleSet set;
        bool os2;
        std::uint32_t pool_limit;
        VersionChoice versions;
    };
    const Case cases[] = {
        {.what = "low set, DOS, pool of 7,875",
         .set = SampleSet::Low,
         .os2 = false,
         .pool_limit = 7875,
         .versions = DosOnly},
        {.what = "high set, OS/2, pool of 63,000 and 31,500",
         .set = SampleSet::High,
         .os2 = true,
         .pool_limit = 63000 + 31500,
         .versions = Os2Only},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tl5test::TempDir dir;
        EngineSetup s = sample_setup(dir, c.set);
        s.config.os2 = c.os2;
        auto& disks = s.config.drives[0].disks;
        // Taken before the push_back, when the size equals the index the new disk will get: with
        // disks 0 and 1 present, the destination becomes index 2.
        const int dest = static_cast<int>(disks.size());
        disks.push_back(machine::disk(dir.mkdir("dest"), 1474560));
        s.versions = c.versions;
        s.copy_optional = 0;
        s.floppy_target = true;
        s.target = "A:\\TL5";
        s.pool_limit = c.pool_limit;
        s.disks = same_disks(dest);
        const auto r = run_engine(s);
        ASSERT_EQ(r.status, 0) << r.describe();
        // The setup's floppy_target and os2 must be set by now, because they decide which batch
        // file is expected in the floppy's root.
        expect_tree(dir / "dest", expected_files(s, "TL5"), stamp_of(dir));
        expect_turns(r.report);
    }
}
