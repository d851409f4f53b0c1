// Recordings as asciicasts, played back by asciinema on a real terminal
// (tmux): tl5shot's from a screen log, and the terminal front end's own.
#include "support/host_run.hpp"
#include "support/screen_shot.hpp"
#include "support/temp_dir.hpp"
#include "support/tmux.hpp"
#include "support/tool_run.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// `command -v` prints where asciinema is found and nothing when it is not, so empty output means
// it is missing. Both playback tests skip on false instead of failing.
bool have_players() {
    return tl5test::have_tmux() && !tl5test::run_command("command -v asciinema").empty();
}

// The header and the events of a cast; the event times never go back.
std::vector<nlohmann::json> read_cast(const std::string& path) {
    std::ifstream in(path);
    std::vector<nlohmann::json> lines;
    // Each line of the file is a JSON document of its own. A malformed line makes parse throw,
    // which fails the test. A file that cannot be opened yields no lines and is caught by the
    // count below.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    EXPECT_GE(lines.size(), 2u);
    // EXPECT_GE does not stop the function, and lines[0] must not be touched in an empty vector.
    // The callers assert that the result is not empty.
    if (lines.empty()) return lines;
    EXPECT_EQ(lines[0]["version"], 2);
    EXPECT_EQ(lines[0]["width"], 80);
    EXPECT_EQ(lines[0]["height"], 25);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // An event is an array of time, kind and data; "o" is terminal output.
        EXPECT_EQ(lines[i][1], "o");
        // lines[0] is the header object and has no time, so the first pair compared is events 2
        // and 1.
        if (i > 1) {
            EXPECT_GE(lines[i][0].get<double>(), lines[i - 1][0].get<double>()) << i;
        }
    }
    return lines;
}

// What an 80 x 25 terminal shows once `asciinema cat` has played the cast.
std::vector<std::string> played(const tl5test::TempDir& dir, const std::string& cast,
                                const std::string& last_text) {
    tl5test::Tmux tmux(dir);
    // `touch` runs only if asciinema ends with success, so the marker file means the whole cast
    // was played. The sleep keeps the pane open afterwards, so that its contents can still be
    // read.
    tmux.start("asciinema cat '" + cast + "' && touch '" + (dir / "played") + "'; sleep 30",
               {.cols = 80, .rows = 25});
    // 200 polls of 100 ms allow about 20 seconds for the playback.
    for (int i = 0; i < 200 && !dir.exists("played"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(dir.exists("played")) << "asciinema cat failed: " << tmux.pane();
    EXPECT_NE(tmux.pane().find(last_text), std::string::npos) << tmux.pane();
    std::vector<std::string> rows;
    std::istringstream pane(tmux.pane());
    for (std::string row; std::getline(pane, row);) rows.push_back(row);
    return rows;
}

void expect_shows(const std::vector<std::string>& rows, const tl5test::ScreenShot& screen) {
    // The rows are indexed up to 24 below. A failed ASSERT leaves only this helper, not the test
    // that called it.
    ASSERT_GE(rows.size(), 25u);
    for (int row = 0; row < 25; ++row)
        EXPECT_EQ(rows[static_cast<std::size_t>(row)], screen.trimmed(row)) << row;
}

TEST(Cast, AScreenLogAsACastPlaysToItsLastScreen) {
    if (!have_players()) GTEST_SKIP() << "tmux or asciinema is not installed";
    auto r = tl5test::run_host({}, "Up Enter Enter Enter Enter Enter 'COM2' Enter Enter disk A:2 "
                                   "Enter");
    ASSERT_EQ(r.status, 0) << r.describe();
    const std::string work = r.dir->path();
    const auto made = tl5test::run_tool("tl5shot", {"screen-log.jsonl", "run.cast"}, work);
    ASSERT_EQ(made.status, 0) << made.err;
    const auto cast = read_cast(r.dir->path() + "/run.cast");
    ASSERT_FALSE(cast.empty());
    EXPECT_FALSE(cast[0].contains("timestamp")) << "the same log makes the same file";
    // Screens one second apart at least, as the virtual clock gives them no time.
    EXPECT_GE(cast.back()[0].get<double>(), 10.0);
    // cast[1][2] is the data of the first event. The sequence resets the attributes and sets
    // bright white on black, and U+2554 is the frame's top left corner, byte C9h in code page 437.
    EXPECT_NE(cast[1][2].get<std::string>().find("\x1b[0;97;40m\u2554"), std::string::npos)
        << "code page 437 as UTF-8, in colour";
    expect_shows(played(*r.dir, work + "/run.cast", "The port is set up."), r.screens.back());
}

// The terminal run's own recording: what the person saw, at the times they
// saw it.
TEST(Cast, ATerminalRunRecordsItsScreenAsItIsDrawn) {
    if (!have_players()) GTEST_SKIP() << "tmux or asciinema is not installed";
    tl5test::TempDir dir;
    {
        // The block ends this tmux before played() starts another one in the same directory.
        tl5test::Tmux tmux(dir);
        tmux.start(tl5test::host_command(dir, "--cast run.cast --screen-log log.jsonl",
                                         "echo HOST-STATUS=\\$?;"),
                   {.cols = 80, .rows = 25});
        ASSERT_TRUE(tmux.wait_for("Do you want the OS/2 version")) << tmux.pane();
        tmux.keys("Up Enter");
        ASSERT_TRUE(tmux.wait_for("non-essential files")) << tmux.pane();
        tmux.keys("Escape");
        // The status is echoed once the host has ended, so both recordings are read after their
        // writer is gone.
        ASSERT_TRUE(tmux.wait_for("HOST-STATUS=255")) << tmux.pane();
    }
    const auto cast = read_cast(dir / "run.cast");
    ASSERT_FALSE(cast.empty());
    EXPECT_TRUE(cast[0].contains("timestamp"));
    EXPECT_GT(cast.back()[0].get<double>(), 0.5) << "the splash takes time on the real clock";
    const auto screens = tl5test::read_screen_log(dir / "log.jsonl");
    ASSERT_FALSE(screens.empty());
    // The cast and the screen log come from the same run, so the last screen of one must match
    // what the other plays to.
    expect_shows(played(dir, dir / "run.cast", "Thank you"), screens.back());

    // A headless run has no terminal to record. It refuses --cast, and its message names the
    // tl5shot command that makes a cast from a log.
    const auto headless = tl5test::run_host({"--headless", "--cast", "x.cast"}, "Esc");
    EXPECT_EQ(headless.status, 64) << headless.describe();
    EXPECT_NE(headless.err.find("tl5shot LOG OUT.cast"), std::string::npos) << headless.err;
}

} // namespace
