// The terminal the program finds, on a real one (tmux): a standard input
// that is no terminal.
#include "support/host_run.hpp"
#include "support/temp_dir.hpp"
#include "support/tmux.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using tl5test::Tmux;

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
