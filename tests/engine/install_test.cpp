// Whole installations from the sample disk sets.
#include "engine/catalogue.hpp"
#include "engine/disk_prompt.hpp"
#include "engine_run.hpp"
#include "machine/drives.hpp"
#include "support/sample_machine.hpp"

#include <gtest/gtest.h>

#include <cstring>

using namespace enginetest;

namespace {

const char* payload_dir(bool low) {
    return low ? TL5_BUILD_DIR "/dist/low/payload" : TL5_BUILD_DIR "/dist/high/payload";
}

// The payload of every file the settings select, by its place below the
// destination root.
std::map<std::string, Bytes> expected_files(const EngineSetup& s, const std::string& dir_below,
                                            bool protected_mode = false) {
    settings = InstallSettings{};
    settings.versions = s.versions;
    settings.copy_optional = static_cast<std::uint16_t>(s.copy_optional);
    settings.floppy_target = s.floppy_target ? 1 : 0;
    catalogue_count = CATALOGUE_SIZE;
    select_files();
    std::map<std::string, Bytes> files;
    for (int i = 0; i < catalogue_count; ++i) {
        if (!catalogue[i].selected) continue;
        std::string name = catalogue[i].dest_name;
        std::string rel = dir_below.empty() ? name : dir_below + "/" + name;
        if (name == "install.") {
            name += protected_mode ? "CMD" : "BAT";
            rel = name; // the batch file goes into the root of a destination disk
        }
        const std::string host = find_host(payload_dir(s.low_set), name);
        EXPECT_FALSE(host.empty()) << "no payload for " << name;
        files[rel] = read_bytes(host);
    }
    return files;
}

// A copy of a sample set on A:, C: empty; tl5.mdm on disk 1 gets an old date.
EngineSetup sample_setup(const tl5test::TempDir& dir, bool low) {
    EngineSetup s;
    s.low_set = low;
    s.config =
        tl5test::sample_machine(dir, low ? tl5test::SampleSet::Low : tl5test::SampleSet::High);
    dir.mkdir("drive-c/TL5"); // made by the destination dialog
    const std::string mdm = find_host(dir / "disks/disk1", "tl5.mdm");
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
    for (std::size_t at = 0, end; (end = report.find('\n', at)) != std::string::npos; at = end + 1)
        prompts.push_back(report.substr(at, end - at));
    ASSERT_GE(prompts.size(), 3u);
    EXPECT_EQ(prompts[0], "destination");
    std::string last_disk = "disk 1";
    for (std::size_t i = 0; i < prompts.size(); ++i) {
        if (prompts[i] != "destination") {
            last_disk = prompts[i];
        } else if (i + 1 < prompts.size()) {
            EXPECT_EQ(prompts[i + 1], last_disk) << "after prompt " << i;
        }
    }
}

} // namespace

TEST(Install, LowSetToHardDiskAskingForEachDisk) {
    tl5test::TempDir dir;
    EngineSetup s = sample_setup(dir, true);
    s.keys = "disk A:2 Enter disk A:3 Enter disk A:4 Enter";
    const auto r = run_engine(s);
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(r.beeps, 3u); // one as each prompt appears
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
    const Case cases[] = {
        {"ten chunks", 630000, Both, 1},
        {"one chunk of 7,875 bytes", 7875, Os2Only, 0},
        {"three chunks and a last one of 984", 3 * 63000 + 984, DosOnly, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tl5test::TempDir dir;
        EngineSetup s = sample_setup(dir, false);
        s.pool_limit = c.pool_limit;
        s.versions = c.versions;
        s.copy_optional = c.copy_optional;
        const bool disk2 = c.versions != DosOnly || c.copy_optional;
        s.keys = disk2 ? "disk A:2 Enter" : "";
        const auto r = run_engine(s);
        ASSERT_EQ(r.status, 0) << r.describe();
        expect_tree(dir / "drive-c", expected_files(s, "TL5"), stamp_of(dir));
    }
}

TEST(Install, TargetEndingInBackslashGetsNoSecondOne) {
    tl5test::TempDir dir;
    EngineSetup s = sample_setup(dir, false);
    s.versions = DosOnly;
    s.copy_optional = 0;
    s.target = "C:\\";
    const auto r = run_engine(s);
    ASSERT_EQ(r.status, 0) << r.describe();
    expect_tree(dir / "drive-c", expected_files(s, ""), stamp_of(dir));
}

TEST(Install, DestinationFloppyTakesTurnsWithTheDistributionDisks) {
    struct Case {
        const char* what;
        bool low;
        bool os2;
        std::uint32_t pool_limit;
        VersionChoice versions;
    };
    const Case cases[] = {
        {"low set, DOS, pool of 7,875", true, false, 7875, DosOnly},
        {"high set, OS/2, pool of 63,000 and 31,500", false, true, 63000 + 31500, Os2Only},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tl5test::TempDir dir;
        EngineSetup s = sample_setup(dir, c.low);
        s.config.os2 = c.os2;
        auto& disks = s.config.drives[0].disks;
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
        expect_tree(dir / "dest", expected_files(s, "TL5", c.os2), stamp_of(dir));
        expect_turns(r.report);
    }
}
