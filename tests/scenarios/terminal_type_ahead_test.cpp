// Keys typed ahead on a real terminal (tmux) while the program is busy: a
// disk key among them acts where the person would have pressed it.
#include "support/host_run.hpp"
#include "support/temp_dir.hpp"
#include "support/tmux.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using tl5test::Tmux;

// The keys of a whole installation typed during the splash, F12 50 ms
// later: the reading phase still finds disk 1, and the disk changes at the
// prompt for disk 2, where the recording has it too.
TEST(TerminalTypeAhead, AnF12TypedAfterABurstOfKeysActsAtTheNextKeyWait) {
    if (!tl5test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
    tl5test::TempDir dir;
    Tmux tmux(dir);
    tmux.start(tl5test::host_command(dir, "--record-keys keys.txt", "echo HOST-STATUS=\\$?;"),
               {.cols = 80, .rows = 25});
    ASSERT_TRUE(tmux.wait_for("one moment please...")) << tmux.pane();
    tmux.keys("Up Enter Enter Enter Enter Enter C O M 2 Enter Enter");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    tmux.keys("F12");

    ASSERT_TRUE(tmux.wait_for("Drive A: now holds disk 2 of 2")) << tmux.pane();
    EXPECT_NE(tmux.pane().find("Program Disk #2 into drive A:"), std::string::npos) << tmux.pane();
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.wait_for("Press any key to end")) << tmux.pane();
    tmux.keys("Space");
    ASSERT_TRUE(tmux.wait_for("HOST-STATUS=")) << tmux.pane();
    EXPECT_NE(tmux.pane().find("HOST-STATUS=0"), std::string::npos) << tmux.pane();
    EXPECT_TRUE(dir.exists("drive-c/TL5/tl5dos.exe"));

    const std::string keys = dir.read("keys.txt");
    EXPECT_NE(keys.find("'COM2' Enter\nEnter\ndisk A:2\nEnter\n"), std::string::npos) << keys;

    // The recording replays headless to the same end.
    tl5test::HostRun replay;
    replay.args = {"--keys-file", dir / "keys.txt"};
    const auto r = tl5test::run_host(replay);
    EXPECT_EQ(r.status, 0) << r.describe() << keys;
}

} // namespace
