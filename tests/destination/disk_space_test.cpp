#include "console/screen.hpp"
#include "destination/disk_space.hpp"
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

#include <cstdint>
#include <string>

namespace {

using tl5test::RunResult;

struct SpaceRun {
    VersionChoice versions = DosOnly;
    bool optional = false;
    std::uint64_t free = 0;
    std::uint32_t replaced = 0;
    std::string target = "C:\\TL5";
    char start = 'C'; // the current drive
};

RunResult check(const SpaceRun& in, tl5test::TempDir& dir) {
    machine::MachineConfig cfg = tl5test::dialog_machine(dir, {.os2 = false});
    cfg.drives[1].free = in.free;
    cfg.start_drive = in.start;
    return tl5test::run_forked(cfg, "", [&] {
        tl5test::start_dialogs();
        settings.versions = in.versions;
        settings.copy_optional = in.optional ? 1 : 0;
        settings.bytes_replaced = in.replaced;
        set_field(settings.target_path, in.target.c_str());
        check_disk_space();
        tl5test::report_settings();
        return 0;
    });
}

struct SpaceCase {
    const char* name;
    SpaceRun run;
    std::uint32_t required;
    int status;
    const char* output; // the closing line when the space is short
};

void PrintTo(const SpaceCase& c, std::ostream* os) {
    *os << c.name;
}

class DiskSpace : public ::testing::TestWithParam<SpaceCase> {};

TEST_P(DiskSpace, RequiredAgainstFree) {
    const SpaceCase& c = GetParam();
    tl5test::TempDir dir;
    const RunResult r = check(c.run, dir);
    ASSERT_EQ(r.status, c.status) << r.describe();
    if (c.status == 0) {
        const auto s = tl5test::reported(r);
        EXPECT_EQ(s.at("bytes_required"), std::to_string(c.required));
        EXPECT_EQ(s.at("bytes_free"), std::to_string(c.run.free + c.run.replaced));
    } else {
        EXPECT_EQ(r.out, std::string("Insufficient disk space.  Approximately ") + c.output +
                             " bytes short\n");
    }
}

// Free space in whole 512-byte units, topped up by bytes_replaced where a
// case needs an exact total.
INSTANTIATE_TEST_SUITE_P(
    Table, DiskSpace,
    ::testing::Values(
        SpaceCase{"dos", {DosOnly, false, 51200000}, 793520, 0, ""},
        SpaceCase{"os2", {Os2Only, false, 51200000}, 759047, 0, ""},
        SpaceCase{"both", {Both, false, 51200000}, 1276336, 0, ""},
        SpaceCase{"dos_optional", {DosOnly, true, 51200000}, 1031805, 0, ""},
        SpaceCase{"os2_optional", {Os2Only, true, 51200000}, 997332, 0, ""},
        SpaceCase{"both_optional", {Both, true, 51200000}, 1514621, 0, ""},
        SpaceCase{"equal_passes", {DosOnly, false, 700416, 93104}, 793520, 0, ""},
        SpaceCase{"replaced_tips_the_balance", {Both, true, 1512448, 2173}, 1514621, 0, ""},
        SpaceCase{"dos_1000_short", {DosOnly, false, 792064, 456}, 0, 255, "1000"},
        SpaceCase{"os2_one_short", {Os2Only, false, 758784, 262}, 0, 255, "1"},
        SpaceCase{"nothing_free", {Both, true, 0}, 0, 255, "1514621"},
        SpaceCase{"replaced_not_enough", {Both, false, 1000448, 275552}, 0, 255, "336"}),
    [](const auto& info) { return std::string(info.param.name); });

// The drive's free space as given, not rounded to its units: the figures a
// user sets with the drive option are the figures the check sees.
TEST(DiskSpace, GivenFreeSpaceIsExact) {
    tl5test::TempDir pass_dir;
    const RunResult pass = check({DosOnly, false, 793520}, pass_dir);
    ASSERT_EQ(pass.status, 0) << pass.describe();
    EXPECT_EQ(tl5test::reported(pass).at("bytes_free"), "793520");

    tl5test::TempDir short_dir;
    const RunResult fail = check({DosOnly, false, 792520}, short_dir);
    EXPECT_EQ(fail.status, 255);
    EXPECT_EQ(fail.out, "Insufficient disk space.  Approximately 1000 bytes short\n");
}

TEST(DiskSpace, LowerCaseDriveLetter) {
    tl5test::TempDir dir;
    const RunResult r = check({DosOnly, false, 800256, 0, "c:\\tl5"}, dir);
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(tl5test::reported(r).at("bytes_free"), "800256");
}

TEST(DiskSpace, UnknownDriveEndsWith118) {
    // "@:" is no drive at all; its number would be that of the current drive.
    for (const char* target : {"Q:", "Q:\\TL5", "@:"}) {
        tl5test::TempDir dir;
        const RunResult r = check({DosOnly, false, 800000, 0, target}, dir);
        EXPECT_EQ(r.status, 255) << target;
        EXPECT_EQ(r.out, "Error 118:disk:TelvoraLink/5 installation aborted\n") << target;
    }
}

TEST(DiskSpace, ShortfallRemovesOnlyAnEmptyTarget) {
    tl5test::TempDir empty;
    empty.mkdir("drive-c/TL5");
    EXPECT_EQ(check({DosOnly, false, 1000}, empty).status, 255);
    EXPECT_FALSE(empty.exists("drive-c/TL5"));

    tl5test::TempDir full;
    full.write("drive-c/TL5/OLD.TXT", "kept");
    EXPECT_EQ(check({DosOnly, false, 1000}, full).status, 255);
    EXPECT_EQ(full.read("drive-c/TL5/OLD.TXT"), "kept");

    tl5test::TempDir enough;
    enough.mkdir("drive-c/TL5");
    EXPECT_EQ(check({DosOnly, false, 793600}, enough).status, 0);
    EXPECT_TRUE(enough.exists("drive-c/TL5"));
}

} // namespace
