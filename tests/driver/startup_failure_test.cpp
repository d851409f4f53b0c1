// Every way start-up can fail ends with its closing line, status 255, the
// screen cleared and the cursor back, before any dialog is shown.
#include "driver/driver.hpp"
#include "engine/lzw.hpp"
#include "machine/machine.hpp"
#include "platform/process.hpp"
#include "support/fork_run.hpp"
#include "support/sample_machine.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

using tl5test::SampleSet;

// The whole closing line as written to the output: "10:disk" gives "Error 10:disk:TelvoraLink/5
// installation aborted" and a newline. Subjects that hold a drive bring their own colon, as in
// "121:A:tl5.mdm".
std::string error_line(const std::string& code_and_subject) {
    return "Error " + code_and_subject + ":TelvoraLink/5 installation aborted\n";
}

// Bytes of far memory the decoder table takes, as the machine counts them.
std::uint64_t decoder_table_bytes() {
    // The figure is taken in a forked run and comes back as text through the report, so the
    // reservation does not count against the run under test.
    tl5test::TempDir dir;
    auto r = tl5test::run_forked(tl5test::sample_machine(dir), "", [] {
        // Leaving before the report keeps a failed reservation from passing as a size of zero:
        // std::stoull below throws when the text holds no number.
        if (lzw_reserve_table() == 0) return 1;
        tl5test::report(std::to_string(platform::current_machine().memory.used()));
        return 0;
    });
    return std::stoull(r.report);
}

// One way to spoil the machine and the output it must lead to. setup may change the configuration
// as well as the files in the temporary directory that back the disks.
struct FailureCase {
    const char* name;
    std::function<void(machine::MachineConfig&, tl5test::TempDir&)> setup;
    // Compared for equality, newline included, so additional output fails the case too.
    std::string expected_out;
};

// How a case is named in test names and messages.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class StartupFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(StartupFailure, EndsWithItsClosingLine) {
    const FailureCase& c = GetParam();
    tl5test::TempDir dir;
    machine::MachineConfig cfg = tl5test::sample_machine(dir);
    // Has to come after sample_machine, because several cases edit its first drive through at(0),
    // and before the run, which takes the finished configuration.
    c.setup(cfg, dir);
    auto r = tl5test::run_forked(cfg, "", [] { return installer_main(); });

    EXPECT_EQ(r.status, 255) << r.describe();
    EXPECT_EQ(r.out, c.expected_out) << r.describe();
    EXPECT_TRUE(r.key_waits().empty()) << "no dialog may be shown\n" << r.describe();
    // An assertion rather than an expectation, because the next line dereferences the pointer.
    ASSERT_NE(r.end_record(), nullptr);
    const tl5test::ScreenShot& end = *r.end_record();
    // The newline is cut off because it moves the cursor and fills no cell. For "10:disk" 48
    // characters remain, looked for in row 2 from column 1.
    std::string line = c.expected_out.substr(0, c.expected_out.size() - 1);
    EXPECT_EQ(end.text(2, 1, static_cast<int>(line.size())), line);
    EXPECT_EQ(end.trimmed(0), "");
    // 0x07 is the plain light grey on black; together with the blank row 0 it shows that no title
    // frame is left.
    EXPECT_EQ(end.attr(0, 0), 0x07);
    EXPECT_TRUE(end.cursor_visible);
}

// The last four cases fix the order of the steps: machine mode, decoder table, current disk in one
// chain, and drive information, modem database, output buffer in the other. Moving a step in
// start-up changes which message wins there.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupFailure,
    ::testing::Values(
        FailureCase{"MachineMode",
                    [](auto& cfg, auto&) { cfg.failing_calls.insert("DosGetMachineMode"); },
                    error_line("10:system")},
        FailureCase{"CurrentDisk",
                    [](auto& cfg, auto&) { cfg.failing_calls.insert("DosQCurDisk"); },
                    error_line("10:disk")},
        FailureCase{"SourceDriveInfo",
                    [](auto& cfg, auto&) { cfg.failing_calls.insert("DosQFSInfo"); },
                    error_line("10:disk")},
        FailureCase{"DecoderTable", [](auto& cfg, auto&) { cfg.memory_limit = 4096; },
                    error_line("10:memory")},
        FailureCase{"OutputBuffer",
                    [](auto& cfg, auto&) { cfg.memory_limit = decoder_table_bytes() + 1000; },
                    error_line("10:memory")},
        FailureCase{"NoPoolChunk",
                    [](auto& cfg, auto&) {
                        // Table and output buffer fit, not even a 30-byte chunk does.
                        cfg.memory_limit = decoder_table_bytes() + 2048 + 29;
                    },
                    error_line("10:memory")},
        FailureCase{"FreeDosMemoryUnder20000",
                    [](auto& cfg, auto&) { cfg.free_dos_memory = 19999; }, error_line("10:memory")},
        FailureCase{"ModemDatabaseMissing",
                    [](auto& cfg, auto&) {
                        // A disk's path is a directory of the host, so removing the file there
                        // takes it off the emulated disk.
                        std::filesystem::remove(cfg.drives.at(0).disks.at(0).path + "/tl5.mdm");
                    },
                    error_line("121:A:tl5.mdm")},
        FailureCase{"ModemDatabaseStatus",
                    [](auto& cfg, auto&) { cfg.failing_calls.insert("DosQFileInfo"); },
                    error_line("122:A:tl5.mdm")},
        FailureCase{"StartedFromDriveB",
                    [](auto& cfg, tl5test::TempDir& dir) {
                        // Drive A: keeps its complete disk, yet the expected line names B:, so the
                        // modem database is looked for on the drive the program was started from.
                        machine::DriveConfig b;
                        b.letter = 'B';
                        b.removable = true;
                        b.disks.push_back(machine::disk(dir.mkdir("blank"), 1228800));
                        cfg.drives.push_back(b);
                        cfg.start_drive = 'B';
                    },
                    error_line("121:B:tl5.mdm")},
        // Two faults at once: the earlier step of start-up reports its own.
        FailureCase{"MachineModeBeforeDecoderTable",
                    [](auto& cfg, auto&) {
                        // Alone, these faults give "10:system" and "10:memory", so the message
                        // tells which step ran first.
                        cfg.failing_calls.insert("DosGetMachineMode");
                        cfg.memory_limit = 4096;
                    },
                    error_line("10:system")},
        FailureCase{"DecoderTableBeforeCurrentDisk",
                    [](auto& cfg, auto&) {
                        // The memory fault must win here; if the current disk were queried first,
                        // the line would say "10:disk".
                        cfg.memory_limit = 4096;
                        cfg.failing_calls.insert("DosQCurDisk");
                    },
                    error_line("10:memory")},
        FailureCase{"DriveInfoBeforeModemDatabase",
                    [](auto& cfg, auto&) {
                        cfg.failing_calls.insert("DosQFSInfo");
                        std::filesystem::remove(cfg.drives.at(0).disks.at(0).path + "/tl5.mdm");
                    },
                    error_line("10:disk")},
        FailureCase{"ModemDatabaseBeforeOutputBuffer",
                    [](auto& cfg, auto&) {
                        // Leaves 1000 bytes beyond the table, too few for the output buffer. The
                        // missing database is still the one reported, so it is looked for before
                        // the buffer is taken.
                        cfg.memory_limit = decoder_table_bytes() + 1000;
                        std::filesystem::remove(cfg.drives.at(0).disks.at(0).path + "/tl5.mdm");
                    },
                    error_line("121:A:tl5.mdm")}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
