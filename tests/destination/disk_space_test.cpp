/*
 * Runs check_disk_space on a simulated machine whose free space is set to the byte. check() writes
 * the answers a user would have given straight into the global settings and hands back the exit
 * status, the output and the reported settings. With enough space the run returns 0 and reports
 * bytes_required and bytes_free; otherwise it ends inside the check with status 255 and a closing
 * line. The table covers the sums, the single tests exact figures, drive letters and the fate of
 * the target directory.
 */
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
    // Bytes held by files that the installation will overwrite. The check counts them as free:
    // 700416 + 93104 gives exactly the 793520 the DOS version needs.
    std::uint32_t replaced = 0;
    std::string target = "C:\\TL5";
    char start = 'C'; // the current drive
};

// The caller owns dir, so it can prepare the target directory before the run and look at it
// afterwards.
RunResult check(const SpaceRun& in, tl5test::TempDir& dir) {
    // The machine runs DOS for the Os2Only and Both cases too, as versions is set directly below
    // and not by a question.
    machine::MachineConfig cfg = tl5test::dialog_machine(dir, {.os2 = false});
    cfg.drives[1].medium.free = in.free;
    cfg.start_drive = in.start;
    return tl5test::run_forked(cfg, "", [&] {
        tl5test::start_dialogs();
        settings.versions = in.versions;
        settings.copy_optional = in.optional ? 1 : 0;
        settings.bytes_replaced = in.replaced;
        set_field(settings.target_path, in.target.c_str());
        check_disk_space();
        // Reached only when check_disk_space returns; a short or unknown drive ends the program
        // first, so such runs report no settings.
        tl5test::report_settings();
        return 0;
    });
}

// required is compared when status is 0 and output otherwise, so a case fills in one of the two.
// output holds just the number of missing bytes; the test puts the sentence around it.
struct SpaceCase {
    const char* name;
    SpaceRun run;
    std::uint32_t required = 0;
    int status = 0;
    const char* output = ""; // the closing line when the space is short
};

void PrintTo(const SpaceCase& c, std::ostream* os) {
    *os << c.name;
}

// The plain TESTs below share this name without a clash, because gtest registers the parameterised
// ones as Table/DiskSpace.
class DiskSpace : public ::testing::TestWithParam<SpaceCase> {};

TEST_P(DiskSpace, RequiredAgainstFree) {
    const SpaceCase& c = GetParam();
    tl5test::TempDir dir;
    const RunResult r = check(c.run, dir);
    ASSERT_EQ(r.status, c.status) << r.describe();
    if (c.status == 0) {
        const auto s = tl5test::reported(r);
        EXPECT_EQ(s.at("bytes_required"), std::to_string(c.required));
        // bytes_free is reported with the replaced bytes already added: 1512448 + 2173 = 1514621,
        // which just meets the need of both versions with the optional files.
        EXPECT_EQ(s.at("bytes_free"), std::to_string(c.run.free + c.run.replaced));
    } else {
        // The shortfall is the need less free and replaced bytes: 793520 - (792064 + 456) = 1000
        // for the DOS version.
        EXPECT_EQ(r.out, std::string("Insufficient disk space.  Approximately ") + c.output +
                             " bytes short\n");
    }
}

// Free space in whole 512-byte units, topped up by bytes_replaced where a
// case needs an exact total.
INSTANTIATE_TEST_SUITE_P(
    Table, DiskSpace,
    ::testing::Values(
        SpaceCase{
            .name = "dos", .run = {.versions = DosOnly, .free = 51200000}, .required = 793520},
        SpaceCase{
            .name = "os2", .run = {.versions = Os2Only, .free = 51200000}, .required = 759047},
        SpaceCase{.name = "both", .run = {.versions = Both, .free = 51200000}, .required = 1276336},
        SpaceCase{.name = "dos_optional",
                  .run = {.versions = DosOnly, .optional = true, .free = 51200000},
                  .required = 1031805},
        SpaceCase{.name = "os2_optional",
                  .run = {.versions = Os2Only, .optional = true, .free = 51200000},
                  .required = 997332},
        SpaceCase{.name = "both_optional",
                  .run = {.versions = Both, .optional = true, .free = 51200000},
                  .required = 1514621},
        SpaceCase{.name = "equal_passes",
                  .run = {.versions = DosOnly, .free = 700416, .replaced = 93104},
                  .required = 793520},
        SpaceCase{.name = "replaced_tips_the_balance",
                  .run = {.versions = Both, .optional = true, .free = 1512448, .replaced = 2173},
                  .required = 1514621},
        SpaceCase{.name = "dos_1000_short",
                  .run = {.versions = DosOnly, .free = 792064, .replaced = 456},
                  .status = 255,
                  .output = "1000"},
        SpaceCase{.name = "os2_one_short",
                  .run = {.versions = Os2Only, .free = 758784, .replaced = 262},
                  .status = 255,
                  .output = "1"},
        SpaceCase{.name = "nothing_free",
                  .run = {.versions = Both, .optional = true, .free = 0},
                  .status = 255,
                  .output = "1514621"},
        SpaceCase{.name = "replaced_not_enough",
                  .run = {.versions = Both, .free = 1000448, .replaced = 275552},
                  .status = 255,
                  .output = "336"}),
    [](const auto& info) { return std::string(info.param.name); });

// The drive's free space as given, not rounded to its units: the figures a
// user sets with the drive option are the figures the check sees.
TEST(DiskSpace, GivenFreeSpaceIsExact) {
    tl5test::TempDir pass_dir;
    // 793520 is not a multiple of 512. Rounded down to whole units it would be 793088, 432 bytes
    // too few, and this run would fail.
    const RunResult pass = check({.versions = DosOnly, .free = 793520}, pass_dir);
    ASSERT_EQ(pass.status, 0) << pass.describe();
    EXPECT_EQ(tl5test::reported(pass).at("bytes_free"), "793520");

    tl5test::TempDir short_dir;
    const RunResult fail = check({.versions = DosOnly, .free = 792520}, short_dir);
    EXPECT_EQ(fail.status, 255);
    EXPECT_EQ(fail.out, "Insufficient disk space.  Approximately 1000 bytes short\n");
}

TEST(DiskSpace, LowerCaseDriveLetter) {
    tl5test::TempDir dir;
    const RunResult r = check({.versions = DosOnly, .free = 800256, .target = "c:\\tl5"}, dir);
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(tl5test::reported(r).at("bytes_free"), "800256");
}

TEST(DiskSpace, UnknownDriveEndsWith118) {
    // "@:" is no drive at all; its number would be that of the current drive.
    for (const char* target : {"Q:", "Q:\\TL5", "@:"}) {
        tl5test::TempDir dir;
        // The current drive C: has 800000 bytes, enough for the DOS version, so taking "@:" for
        // drive 0, the current one, would let the run pass with status 0.
        const RunResult r = check({.versions = DosOnly, .free = 800000, .target = target}, dir);
        EXPECT_EQ(r.status, 255) << target;
        EXPECT_EQ(r.out, "Error 118:disk:TelvoraLink/5 installation aborted\n") << target;
    }
}

TEST(DiskSpace, ShortfallRemovesOnlyAnEmptyTarget) {
    tl5test::TempDir empty;
    empty.mkdir("drive-c/TL5");
    EXPECT_EQ(check({.versions = DosOnly, .free = 1000}, empty).status, 255);
    EXPECT_FALSE(empty.exists("drive-c/TL5"));

    tl5test::TempDir full;
    full.write("drive-c/TL5/OLD.TXT", "kept");
    EXPECT_EQ(check({.versions = DosOnly, .free = 1000}, full).status, 255);
    EXPECT_EQ(full.read("drive-c/TL5/OLD.TXT"), "kept");

    tl5test::TempDir enough;
    enough.mkdir("drive-c/TL5");
    // 793600 is 80 bytes more than needed: a check that passes leaves even an empty target in
    // place.
    EXPECT_EQ(check({.versions = DosOnly, .free = 793600}, enough).status, 0);
    EXPECT_TRUE(enough.exists("drive-c/TL5"));
}

} // namespace
