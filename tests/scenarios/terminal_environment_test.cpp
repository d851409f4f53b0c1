// The terminal the program finds, on a real one (tmux, GNU screen): a locale
// that is not UTF-8, the title that was there before the run, a standard
// input that is no terminal.
#include "support/host_run.hpp"
#include "support/temp_dir.hpp"
#include "support/tmux.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace {

using tl5test::Tmux;

// The bytes the program writes reach the pane's log (tmux pipe-pane) from
// the start: the command waits a moment before the host runs.
std::string logged(const std::string& command) {
    return "sleep 0.5; " + command;
}

// In the C locale the frame is the terminal's line-drawing set (tmux keeps
// its letters: 'l' and 'q' for the corner and the line); no byte is UTF-8,
// neither while the run lasts nor in the screen left after it.
TEST(TerminalEnvironment, ANonUtf8LocaleDrawsWithTheTerminalsLineDrawingSet) {
    if (!tl5test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
    tl5test::TempDir dir;
    Tmux tmux(dir);
    tmux.start(logged(tl5test::host_command(dir, "--clock virtual", "echo HOST-STATUS=\\$?;",
                                            "xterm-256color", "LANG=C LC_ALL=C")),
               {.cols = 80, .rows = 25});
    tmux.run("pipe-pane -o -t tl5 'cat >> \"" + (dir / "out.bin") + "\"'");
    ASSERT_TRUE(tmux.wait_for("Do you want the OS/2 version")) << tmux.pane();
    const std::string pane = tmux.pane();
    EXPECT_EQ(pane.rfind("lqqqqqqqqqqqqqqqqqqqqqqqqq TelvoraLink/5 Installation qqqq", 0), 0u)
        << pane;
    EXPECT_NE(pane.find("\nx    In a moment"), std::string::npos) << pane;
    tmux.keys("Up Enter Enter Enter");
    ASSERT_TRUE(tmux.wait_for("Select the modem")) << tmux.pane();
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.wait_for("HOST-STATUS=255")) << tmux.pane();
    const std::string out = dir.read("out.bin");
    EXPECT_NE(out.find("\x1b(0"), std::string::npos) << "the line-drawing set is used";
    std::size_t high = 0;
    for (const char c : out) high += static_cast<unsigned char>(c) >= 0x80;
    EXPECT_EQ(high, 0u) << out;
}

// tmux has xterm's title stack whatever TERM it sets, and tmux's own
// description names none.
TEST(TerminalEnvironment, TheTitleFromBeforeTheRunComesBackUnderTmux) {
    if (!tl5test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
    for (const char* term : {"xterm-256color", "tmux-256color", "screen"}) {
        SCOPED_TRACE(term);
        tl5test::TempDir dir;
        Tmux tmux(dir);
        tmux.start(
            "printf '\\033]2;before the run\\007'; " +
                tl5test::host_command(dir, "--clock virtual", "echo HOST-STATUS=\\$?;", term),
            {.cols = 80, .rows = 25});
        ASSERT_TRUE(tmux.wait_for("Do you want the OS/2 version")) << tmux.pane();
        EXPECT_NE(tmux.title().find("TelvoraLink/5 Installation - A: disk 1 of 2"),
                  std::string::npos)
            << tmux.title();
        tmux.keys("Escape");
        ASSERT_TRUE(tmux.wait_for("HOST-STATUS=255")) << tmux.pane();
        EXPECT_EQ(tmux.title(), "before the run\n");
    }
}

// GNU screen has no title stack: the window title stays what it was, and
// the program sends no title at all (screen's log of the window's output).
TEST(TerminalEnvironment, UnderGnuScreenTheTitleIsLeftAlone) {
    if (!tl5test::have_tmux() || tl5test::run_command("command -v screen").empty())
        GTEST_SKIP() << "tmux or screen is not installed";
    tl5test::TempDir dir;
    const std::string sockets = dir.mkdir("screens");
    chmod(sockets.c_str(), 0700);
    const std::string query = "SCREENDIR='" + sockets + "' screen -S tl5 -Q title";
    // The script runs in screen's window: its title is set first.
    dir.write("run.sh", "printf '\\033kbefore the run\\033\\\\'\n" +
                            tl5test::host_command(dir, "--clock virtual", "echo HOST-STATUS=$?;",
                                                  "screen.xterm-256color") +
                            "\n");
    Tmux tmux(dir);
    tmux.start("cd '" + dir.path() + "' && SCREENDIR='" + sockets +
                   "' screen -L -Logfile screen.log -S tl5 sh run.sh",
               {.cols = 80, .rows = 25});
    ASSERT_TRUE(tmux.wait_for("Do you want the OS/2 version")) << tmux.pane();
    EXPECT_EQ(tl5test::run_command(query), "before the run");
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.wait_for("HOST-STATUS=255")) << tmux.pane();
    EXPECT_EQ(tl5test::run_command(query), "before the run");
    tl5test::run_command("SCREENDIR='" + sockets + "' screen -S tl5 -X quit");
    const std::string log = dir.read("screen.log");
    EXPECT_EQ(log.find("\x1b]"), std::string::npos) << "no title was sent";
    EXPECT_EQ(log.find("\x1b[22;2t"), std::string::npos);
}

// `tl5ins </dev/null` typed at a terminal: a headless run that nothing can
// type for ends at its first key wait with one line that says why.
TEST(TerminalEnvironment, NoTerminalAndNoKeyScriptIsOneLine) {
    if (!tl5test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
    tl5test::TempDir dir;
    Tmux tmux(dir);
    tmux.start(tl5test::host_command(dir, "< /dev/null", "echo HOST-STATUS=\\$?;"),
               {.cols = 80, .rows = 25});
    ASSERT_TRUE(tmux.wait_for("HOST-STATUS=")) << tmux.pane();
    const std::string pane = tmux.pane();
    EXPECT_NE(pane.find("HOST-STATUS=65"), std::string::npos) << pane;
    std::istringstream rows(pane);
    std::vector<std::string> said;
    for (std::string row; std::getline(rows, row);)
        if (row.rfind("tl5ins:", 0) == 0) said.push_back(row);
    ASSERT_EQ(said.size(), 1u) << pane;
    EXPECT_EQ(said[0], "tl5ins: standard input is not a terminal and no key script was given");
}

} // namespace
