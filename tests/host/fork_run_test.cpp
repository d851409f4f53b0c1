// The forked runner, with small programs of its own.
#include "support/fork_run.hpp"
#include "support/sample_machine.hpp"

#include "machine/machine.hpp"
#include "platform/process.hpp"
#include "platform/rtl_misc.hpp"

#include <gtest/gtest.h>

namespace {

// Reads keys until Esc, reporting their codes; prints a line; exits 3.
int key_echo() {
    machine::Machine& m = platform::current_machine();
    // Drawn before the first key is read, so the screen recorded at the first key wait must
    // already hold it.
    m.screen.put(5, 5, {'K', 0x1F});
    rt_printf("started\n");
    for (;;) {
        const machine::KeyStroke k = m.read_key();
        char line[16];
        // Character code, scan code, current drive and the index of the disk in A:, for example
        // 79/15 A:0 for 'y'.
        std::snprintf(line, sizeof line, "%02X/%02X %c:%d\n", k.ch, k.scan,
                      m.drives.current_drive(), m.drives.inserted('A'));
        tl5test::report(line);
        // Esc leaves before the beep, so three keys give two beeps.
        if (k.scan == 1) break;
        m.beep();
    }
    rt_exit(3);
}

TEST(ForkRun, StatusConsoleScreensBeepsAndReport) {
    tl5test::TempDir dir;
    const auto cfg = tl5test::sample_machine(dir);
    const auto r = tl5test::run_forked(cfg, "'y' disk A:2 KpEnter Esc", key_echo);
    ASSERT_EQ(r.status, 3) << r.describe();
    EXPECT_FALSE(r.host_exit);
    EXPECT_EQ(r.out, "started\n");
    // The script's disk A:2 is not a key: it changes the disk between two reads. Scripts count
    // disks from 1 and inserted() from 0, so A:0 becomes A:1.
    EXPECT_EQ(r.report, "79/15 A:0\n0D/E0 A:1\n1B/01 A:1\n");
    EXPECT_EQ(r.beeps, 2u);
    ASSERT_EQ(r.key_waits().size(), 3u);
    EXPECT_EQ(r.key_wait(0).text(5, 5, 1), "K");
    EXPECT_EQ(r.key_wait(0).attr(5, 5), 0x1F);
    EXPECT_EQ(r.key_wait(2).beeps, 2u);
    ASSERT_NE(r.exit_record(), nullptr);
    EXPECT_EQ(r.exit_record()->status, 3);
    ASSERT_NE(r.end_record(), nullptr);
    EXPECT_EQ(r.end_record()->status, 3);
}

// The first read gets 'a' and the second finds nothing. The program never ends by itself, so there
// is a host exit and no exit record.
TEST(ForkRun, ScriptRunningOutIsAHostExit) {
    tl5test::TempDir dir;
    const auto r = tl5test::run_forked(tl5test::sample_machine(dir), "'a'", key_echo);
    EXPECT_EQ(r.status, 65);
    EXPECT_EQ(r.host_exit, 65);
    EXPECT_EQ(r.report, "61/1E A:0\n");
    EXPECT_EQ(r.exit_record(), nullptr);
}

TEST(ForkRun, ACrashingProgramIsReportedNotFatal) {
    tl5test::TempDir dir;
    const auto r = tl5test::run_forked(tl5test::sample_machine(dir), "",
                                       []() -> int { throw std::runtime_error("boom"); });
    EXPECT_EQ(r.status, -1);
    EXPECT_NE(r.err.find("boom"), std::string::npos) << r.err;
}

TEST(ForkRun, EachRunStartsFresh) {
    // The increment happens in the child's copy of the memory, so the parent's counter stays 0 and
    // both runs return 1. Run in one process, the second would return 2.
    static int counter = 0;
    tl5test::TempDir dir;
    const auto cfg = tl5test::sample_machine(dir);
    for (int i = 0; i < 2; ++i) {
        const auto r = tl5test::run_forked(cfg, "", [] { return ++counter; });
        EXPECT_EQ(r.status, 1);
    }
}

} // namespace
