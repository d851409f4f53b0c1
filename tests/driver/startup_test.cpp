// What start-up finds and draws: the title frame, the disk set, the pool.
#include "console/screen.hpp"
#include "driver/settings.hpp"
#include "driver/startup.hpp"
#include "engine/pool.hpp"
#include "machine/drives/drives.hpp"
#include "platform/rtl_misc.hpp"
#include "support/fork_run.hpp"
#include "support/host_run.hpp"
#include "support/sample_machine.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using tl5test::SampleSet;

// Esc answers the first dialog, and the screen kept at that key wait is compared with the frame:
// both border rows as whole strings, then the sides, then the attributes of rows 0 and 24 column
// by column.
TEST(TitleFrame, FirstDialogShowsTheFrameCellByCell) {
    auto r = tl5test::run_host({}, "Esc");
    const tl5test::ScreenShot& s = r.key_wait(0);

    // Code page 437 double-line characters around a 28-character title: 1 + 25 + 28 + 25 + 1 = 80
    // columns.
    std::string top = "\xC9" + std::string(25, '\xCD') + " TelvoraLink/5 Installation " +
                      std::string(25, '\xCD') + "\xBB";
    // The hint has 43 characters, which leaves 35 columns of line; the odd one goes to the right:
    // 1 + 17 + 43 + 18 + 1 = 80.
    std::string bottom = "\xC8" + std::string(17, '\xCD') +
                         " To cancel installation program, press ESC " + std::string(18, '\xCD') +
                         "\xBC";
    EXPECT_EQ(s.row_cp437(0), top);
    EXPECT_EQ(s.row_cp437(24), bottom);
    for (int row = 1; row <= 23; ++row) {
        const std::string cells = s.row_cp437(row);
        EXPECT_EQ(cells.front(), '\xBA') << "row " << row;
        EXPECT_EQ(cells.back(), '\xBA') << "row " << row;
        EXPECT_EQ(s.attr(row, 0), ScreenAttrs::BRIGHT);
        EXPECT_EQ(s.attr(row, 79), ScreenAttrs::BRIGHT);
    }
    for (int col = 0; col < 80; ++col) {
        // The title begins behind the corner and 25 line characters, so it covers columns 26 to
        // 53; the hint in the bottom row covers 18 to 60. The blanks around both texts carry the
        // text's attribute as well.
        const bool title = col >= 26 && col < 26 + 28;
        const bool hint = col >= 18 && col < 18 + 43;
        EXPECT_EQ(s.attr(0, col), title ? ScreenAttrs::BOX : ScreenAttrs::BRIGHT) << col;
        EXPECT_EQ(s.attr(24, col), hint ? ScreenAttrs::BOX : ScreenAttrs::BRIGHT) << col;
    }
    // trimmed gives UTF-8, where the side line is the three bytes E2 95 91, while row_cp437 gives
    // one byte a cell. The 78 blanks show that the inside of row 1 is empty.
    EXPECT_EQ(s.trimmed(1), "\xE2\x95\x91" + std::string(78, ' ') + "\xE2\x95\x91");
    EXPECT_FALSE(s.cursor_visible);
}

// Runs start-up on a machine and reports what it found.
tl5test::RunResult start_on(const machine::MachineConfig& cfg) {
    // settings and pool are filled inside the forked run, so their values are put on one line
    // there and sent back through the report. The order of the fields is the one
    // StartCase::expected is written in.
    return tl5test::run_forked(cfg, "", [] {
        start_up();
        std::ostringstream out;
        std::uint32_t pool_bytes = 0;
        // last_slot is an index, not a count, hence the inclusive loop here and the + 1 in the
        // output.
        for (int i = 0; i <= pool.last_slot; ++i)
            pool_bytes += static_cast<std::uint32_t>(pool.slots[i].limit - pool.slots[i].base);
        out << settings.source_drive << ' ' << settings.low_capacity_disks << ' '
            << settings.high_capacity_disks << ' ' << settings.protected_mode << ' '
            << settings.monochrome << ' ' << pool.last_slot + 1 << ' ' << pool_bytes;
        tl5test::report(out.str());
        return 0;
    });
}

// The defaults describe a colour DOS machine with the high-capacity set, so a case names only what
// differs. Designated initialisers must follow the order of these fields.
struct StartCase {
    const char* name;
    SampleSet set = SampleSet::High;
    bool os2 = false;
    bool mono = false;
    std::uint32_t free_dos_memory;
    // "A: 0 1 0 0 8 472500" reads: source drive A:, high set, not protected mode, colour, 8 chunks
    // with 472,500 bytes together.
    const char* expected; // drive low high protected mono chunks pool-bytes
};

// How a case is named in test names and messages.
void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

class StartUp : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartUp, FindsDiskSetModeDisplayAndPool) {
    const StartCase& c = GetParam();
    tl5test::TempDir dir;
    machine::MachineConfig cfg = tl5test::sample_machine(dir, c.set);
    cfg.os2 = c.os2;
    cfg.monochrome = c.mono;
    cfg.free_dos_memory = c.free_dos_memory;
    auto r = start_on(cfg);
    EXPECT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(r.report, c.expected);
    // The splash screen is gone; only the cursor position is set for the frame.
    ASSERT_NE(r.end_record(), nullptr);
    EXPECT_EQ(r.end_record()->trimmed(11), "");
    EXPECT_EQ(r.end_record()->cursor_row, 1);
    EXPECT_EQ(r.end_record()->cursor_col, 1);
    EXPECT_FALSE(r.end_record()->cursor_visible);
}

// Full chunks have 63,000 bytes: 7 * 63,000 + 31,500 = 472,500. The DOS rows leave 27,500, 20,008
// and 20,002 bytes of the free memory outside the pool, so 20,000 is the bound to watch. The OS/2
// row gets ten full chunks although its DOS figure is only 100,000.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartUp,
    ::testing::Values(
        // 500,000 free: seven full chunks, then 31,500 (63,000 passes the limit).
        StartCase{
            .name = "HighSetDos", .free_dos_memory = 500000, .expected = "A: 0 1 0 0 8 472500"},
        StartCase{.name = "LowSetDos",
                  .set = SampleSet::Low,
                  .free_dos_memory = 500000,
                  .expected = "A: 1 0 0 0 8 472500"},
        StartCase{.name = "Os2TenChunks",
                  .os2 = true,
                  .free_dos_memory = 100000,
                  .expected = "A: 0 1 1 0 10 630000"},
        StartCase{.name = "Monochrome",
                  .mono = true,
                  .free_dos_memory = 83008,
                  .expected = "A: 0 1 0 1 1 63000"},
        StartCase{
            .name = "SmallDosBlock", .free_dos_memory = 20032, .expected = "A: 0 1 0 0 1 30"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartUp, FailingDisplayQueryMeansMonochrome) {
    tl5test::TempDir dir;
    machine::MachineConfig cfg = tl5test::sample_machine(dir);
    // The fifth field of the report is the monochrome flag and must be 1. The pool is that of the
    // sample machine's own memory: 8 * 63,000 + 31,500 = 535,500.
    cfg.failing_calls.insert("VioGetConfig");
    auto r = start_on(cfg);
    EXPECT_EQ(r.report, "A: 0 1 0 1 9 535500") << r.describe();
}

TEST(StartUp, SplashShowsTheNameAndWaitsFiveSeconds) {
    tl5test::TempDir dir;
    auto r = tl5test::run_forked(tl5test::sample_machine(dir), "Esc", [] {
        // Text put on the screen beforehand; the rows checked as blank below prove that the splash
        // clears what was there.
        write_at(20, 2, 0, ScreenAttrs::BOX, "left over");
        const std::time_t start = rt_time();
        show_splash();
        // If the first read gives t, the splash reads t + 1 as its own start, waits until t + 6,
        // and this read gives t + 7. Another clock read on the way would change the 7.
        tl5test::report(std::to_string(rt_time() - start));
        // Gives the run a key wait, so that the splash is captured as key_wait(0); the Esc of the
        // key script answers it.
        read_key("test");
        return 0;
    });
    // The virtual clock moves one second a read: the wait ended at start + 5.
    EXPECT_EQ(r.report, "7") << r.describe();
    const tl5test::ScreenShot& s = r.key_wait(0);
    EXPECT_EQ(s.text(11, 25, 26), "TelvoraLink/5 Installation");
    EXPECT_EQ(s.text(13, 27, 20), "one moment please...");
    for (int row = 0; row < 25; ++row) {
        if (row != 11 && row != 13) {
            EXPECT_EQ(s.trimmed(row), "") << "row " << row;
        }
        for (int col = 0; col < 80; ++col) {
            const bool text = (row == 11 && col >= 25 && col < 25 + 26) ||
                              (row == 13 && col >= 27 && col < 27 + 20);
            // An assertion, so that a wrong attribute stops at the first cell instead of reporting
            // up to 2000 of them.
            ASSERT_EQ(s.attr(row, col), text ? ScreenAttrs::BRIGHT : 0x07) << row << "," << col;
        }
    }
    EXPECT_EQ(s.trimmed(11), std::string(25, ' ') + "TelvoraLink/5 Installation");
    EXPECT_EQ(s.trimmed(13), std::string(27, ' ') + "one moment please...");
}

// A size for the source drive and the set it must select; free is applied only when it is not 0.
struct CapacityCase {
    const char* name;
    std::uint64_t size;
    std::uint64_t free = 0; // 0: what the files leave
    const char* expected;   // drive low high
};

// How a case is named in test names and messages.
void PrintTo(const CapacityCase& c, std::ostream* os) {
    *os << c.name;
}

class DiskSet : public ::testing::TestWithParam<CapacityCase> {};

// The total capacity of the source drive decides, not its free space.
TEST_P(DiskSet, ChosenByTotalCapacity) {
    // The drive is a fixed one holding nothing but tl5.mdm, which is enough for start-up to
    // succeed.
    const CapacityCase& c = GetParam();
    tl5test::TempDir dir;
    dir.write("c/tl5.mdm", "modems");
    machine::MachineConfig cfg;
    machine::DriveConfig drive = machine::fixed_drive('C', dir / "c");
    drive.medium.size = c.size;
    if (c.free != 0) drive.medium.free = c.free;
    cfg.drives.push_back(drive);
    cfg.start_drive = 'C';
    auto r = start_on(cfg);
    EXPECT_EQ(r.status, 0) << r.describe();
    // Six characters cover the drive and the two set flags, as in "C: 1 0"; the rest depends on
    // memory and display.
    EXPECT_EQ(r.report.substr(0, 6), c.expected) << r.report;
}

// The border lies between 400,000, still the low set, and 400,001. The third case has a single
// byte free and must give the same answer as the second.
INSTANTIATE_TEST_SUITE_P(
    Sizes, DiskSet,
    ::testing::Values(
        CapacityCase{.name = "Exactly400000", .size = 400000, .expected = "C: 1 0"},
        CapacityCase{.name = "Over400000", .size = 400001, .expected = "C: 0 1"},
        CapacityCase{.name = "Over400000Full", .size = 400001, .free = 1, .expected = "C: 0 1"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
