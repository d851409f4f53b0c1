// The program on a real terminal: tmux runs it, sends keys and reads the pane.
#include "support/host_run.hpp"
#include "support/sample_machine.hpp"
#include "support/temp_dir.hpp"
#include "support/tmux.hpp"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using tl5test::have_tmux;
using tl5test::host_command;
using tl5test::Tmux;

// Rows of the pane that begin on the frame's left border end on its right
// one, in the last column: no text runs over a border.
void expect_inside_the_frame(const std::string& pane) {
    const std::string vertical = "\u2551";
    std::size_t start = 0;
    int framed = 0;
    while (start < pane.size()) {
        std::size_t end = pane.find('\n', start);
        if (end == std::string::npos) end = pane.size();
        const std::string row = pane.substr(start, end - start);
        start = end + 1;
        if (row.rfind(vertical, 0) != 0) continue;
        ++framed;
        EXPECT_EQ(row.substr(row.size() - vertical.size()), vertical) << row;
        // 78 cells of text between the borders: 80 columns in all.
        std::size_t columns = 0;
        for (const char c : row) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        EXPECT_EQ(columns, 80u) << row;
    }
    EXPECT_GT(framed, 10) << pane;
}

TEST(Terminal, DefaultRunGoesFromTheSplashToTheInstalledProgram) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    tl5test::TempDir dir;
    Tmux tmux(dir);
    tmux.start(host_command(dir, "--clock virtual", "echo HOST-STATUS=\\$?;"),
               {.cols = 80, .rows = 26});

    ASSERT_TRUE(tmux.wait_for("Do you want the OS/2 version")) << tmux.pane();
    const std::string first = tmux.pane();
    EXPECT_NE(first.find("╔═════════════════════════ TelvoraLink/5 Installation "
                         "═════════════════════════╗"),
              std::string::npos)
        << first;
    EXPECT_NE(first.find("═════ To cancel installation program, press ESC ═════"),
              std::string::npos);
    EXPECT_NE(first.find("A: disk 1 of 2"), std::string::npos) << "status line under row 24";

    tmux.keys("Up Enter");
    ASSERT_TRUE(tmux.wait_for("non-essential files to be copied")) << tmux.pane();
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.wait_for("Type the drive and directory")) << tmux.pane();
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.wait_for("Select the modem")) << tmux.pane();
    std::string downs;
    for (int i = 0; i < 19; ++i) downs += "Down ";
    tmux.keys(downs + "Enter");
    ASSERT_TRUE(tmux.wait_for("Tone dialing")) << tmux.pane();
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.wait_for("Type the COM port")) << tmux.pane();
    tmux.keys("C O M 2 Enter");
    ASSERT_TRUE(tmux.wait_for("color schemes")) << tmux.pane();
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.wait_for("Program Disk #2")) << tmux.pane();
    tmux.keys("F12");
    ASSERT_TRUE(tmux.wait_for("A: disk 2 of 2")) << tmux.pane();
    tmux.keys("Enter");
    // The installed program shows its own screen and waits for a key.
    ASSERT_TRUE(tmux.wait_for("Press any key to end")) << tmux.pane();
    const std::string shown = tmux.pane();
    EXPECT_NE(shown.find("Hayes Smartmodem 2400"), std::string::npos) << shown;
    expect_inside_the_frame(shown);
    EXPECT_EQ(shown.find("HOST-STATUS="), std::string::npos) << "it waits for the key";
    tmux.keys("Space");
    ASSERT_TRUE(tmux.wait_for("HOST-STATUS=")) << tmux.pane();
    const std::string last = tmux.pane();
    EXPECT_NE(last.find("HOST-STATUS=0"), std::string::npos) << last;
    EXPECT_NE(last.find("setport COM2"), std::string::npos) << last;
    expect_inside_the_frame(last);
    EXPECT_TRUE(dir.exists("drive-c/TL5/tl5dos.exe"));
}

TEST(Terminal, SplashShowsOnTheRealClockBeforeTheFrame) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    tl5test::TempDir dir;
    Tmux tmux(dir);
    tmux.start(host_command(dir, ""), {.cols = 80, .rows = 25});
    ASSERT_TRUE(tmux.wait_for("one moment please...")) << tmux.pane();
    const std::string splash = tmux.pane();
    EXPECT_NE(splash.find("TelvoraLink/5 Installation"), std::string::npos);
    EXPECT_EQ(splash.find("╔"), std::string::npos) << "the frame comes after the splash";
    EXPECT_TRUE(tmux.wait_for("Do you want the OS/2 version")) << tmux.pane();
}

TEST(Terminal, TooSmallTerminalSaysSo) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    tl5test::TempDir dir;
    Tmux tmux(dir);
    tmux.start(host_command(dir, ""), {.cols = 60, .rows = 20});
    ASSERT_TRUE(tmux.wait_for("This terminal is 60 x 20; the installer needs 80 x 25."))
        << tmux.pane();
    EXPECT_EQ(tmux.pane().find("Do you want"), std::string::npos);
    // Growing the terminal lets the installer go on.
    tmux.run("resize-window -t tl5 -x 80 -y 25");
    EXPECT_TRUE(tmux.wait_for("Do you want the OS/2 version")) << tmux.pane();
}

// At 80 x 25 over a slow link: ESC and the rest of the arrow key 150 ms
// apart are one key; a disk change shows over the bottom row and in the
// pane's title.
TEST(Terminal, EightyByTwentyFiveSlowKeysAndDiskChanges) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    tl5test::TempDir dir;
    Tmux tmux(dir);
    tmux.start(host_command(dir, "", "echo HOST-STATUS=\\$?;"), {.cols = 80, .rows = 25});
    ASSERT_TRUE(tmux.wait_for("Do you want the OS/2 version")) << tmux.pane();
    tmux.keys("Escape");
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    tmux.keys("-l '[A'");
    ASSERT_TRUE(tmux.wait_for("►Yes")) << tmux.pane();
    EXPECT_EQ(tmux.pane().find("HOST-STATUS"), std::string::npos) << tmux.pane();
    tmux.keys("C-F4");
    ASSERT_TRUE(tmux.wait_for("Drive A: now holds disk 2 of 2")) << tmux.pane();
    EXPECT_NE(tmux.title().find("A: disk 2 of 2"), std::string::npos);
    EXPECT_TRUE(tmux.wait_for("To cancel installation program, press ESC")) << "restored";
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.wait_for("HOST-STATUS=255")) << tmux.pane();
    EXPECT_EQ(tmux.title().find("TelvoraLink"), std::string::npos)
        << "the title does not outlive the run";
}

// At 80 x 25 the disk key's hint shows over the bottom row only on a screen
// that asks for a disk: elsewhere the row keeps saying how to cancel.
TEST(Terminal, TheDiskHintCoversTheCancelLineOnlyWhereADiskIsAskedFor) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    tl5test::TempDir dir;
    Tmux tmux(dir);
    tmux.start(host_command(dir, "--clock virtual"), {.cols = 80, .rows = 25});
    ASSERT_TRUE(tmux.wait_for("Do you want the OS/2 version")) << tmux.pane();
    std::this_thread::sleep_for(std::chrono::seconds(6)); // the hint would come after 4
    EXPECT_NE(tmux.pane().find("To cancel installation program, press ESC"), std::string::npos)
        << tmux.pane();
    EXPECT_EQ(tmux.pane().find("changes the disk"), std::string::npos) << tmux.pane();
    tmux.keys("Up Enter Enter Enter Enter Enter C O M 2 Enter Enter");
    ASSERT_TRUE(tmux.wait_for("Program Disk #2")) << tmux.pane();
    EXPECT_TRUE(tmux.wait_for("Ctrl+F4 or F12 changes the disk in A: (now disk 1 of 2)", 10))
        << tmux.pane();
}

TEST(Terminal, ALargerTerminalCentresTheScreenOverTheStatusLine) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    tl5test::TempDir dir;
    Tmux tmux(dir);
    tmux.start(host_command(dir, "--clock virtual"), {.cols = 100, .rows = 30});
    ASSERT_TRUE(tmux.wait_for("Do you want the OS/2 version")) << tmux.pane();
    std::vector<std::string> lines;
    std::istringstream pane(tmux.pane());
    for (std::string line; std::getline(pane, line);) lines.push_back(line);
    ASSERT_GE(lines.size(), 28u) << tmux.pane();
    EXPECT_EQ(lines[2].rfind(std::string(10, ' ') + "╔═══", 0), 0u) << tmux.pane();
    EXPECT_EQ(lines[26].rfind(std::string(10, ' ') + "╚═══", 0), 0u) << tmux.pane();
    EXPECT_NE(lines[27].find("A: disk 1 of 2"), std::string::npos) << tmux.pane();
}

// Dialog-style: the screen goes to the terminal when stdout is a file.
TEST(Terminal, RedirectedStdoutStillShowsTheScreen) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    tl5test::TempDir dir;
    Tmux tmux(dir);
    tmux.start(host_command(dir, "--clock virtual > out.txt"), {.cols = 80, .rows = 25});
    EXPECT_TRUE(tmux.wait_for("TelvoraLink/5 Installation")) << tmux.pane();
    EXPECT_TRUE(tmux.wait_for("Do you want the OS/2 version")) << tmux.pane();
}

// A person's session, recorded on the terminal, replayed headless from the
// same starting state (fresh copies of the disks, an empty C:): the same
// installed files and the same last screen.
TEST(Terminal, RecordedSessionReplaysHeadlessToTheSameEnd) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    tl5test::TempDir dir;
    Tmux tmux(dir);
    tmux.start(host_command(dir, "--record-keys keys.txt --screen-log screens.jsonl",
                            "echo HOST-STATUS=\\$?;"),
               {.cols = 80, .rows = 26});
    ASSERT_TRUE(tmux.wait_for("Do you want the OS/2 version")) << tmux.pane();
    tmux.keys("Up Enter");
    ASSERT_TRUE(tmux.wait_for("non-essential files to be copied")) << tmux.pane();
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.wait_for("Type the drive and directory")) << tmux.pane();
    tmux.keys("'C:\\TL' Enter");
    ASSERT_TRUE(tmux.wait_for("Select the modem")) << tmux.pane();
    tmux.keys("Down Down Down Enter");
    ASSERT_TRUE(tmux.wait_for("Type the COM port")) << tmux.pane();
    tmux.keys("C O M 1 Enter");
    ASSERT_TRUE(tmux.wait_for("color schemes")) << tmux.pane();
    tmux.keys("Down Enter");
    ASSERT_TRUE(tmux.wait_for("Program Disk #2")) << tmux.pane();
    tmux.keys("F12");
    ASSERT_TRUE(tmux.wait_for("A: disk 2 of 2")) << tmux.pane();
    tmux.keys("Enter");
    // The key typed to the installed program is recorded too: the replay
    // types it at the program's own key wait.
    ASSERT_TRUE(tmux.wait_for("Press any key to end")) << tmux.pane();
    tmux.keys("Space");
    ASSERT_TRUE(tmux.wait_for("HOST-STATUS=")) << tmux.pane();
    ASSERT_NE(tmux.pane().find("HOST-STATUS=0"), std::string::npos) << tmux.pane();
    const auto recorded = tl5test::read_screen_log(dir / "screens.jsonl");
    ASSERT_FALSE(recorded.empty());

    tl5test::HostRun replay;
    replay.args = {"--keys-file", dir / "keys.txt",
                   "--disk",      "A:=../disks/disk1,format=1.2M",
                   "--disk",      "A:=../disks/disk2,format=1.2M"};
    replay.sample_disks = false;
    auto fresh = std::make_shared<tl5test::TempDir>();
    tl5test::copy_sample_set(*fresh, "disks", tl5test::SampleSet::High);
    replay.dir = fresh;
    const auto r = tl5test::run_host(replay);
    ASSERT_EQ(r.status, 0) << r.describe() << dir.read("keys.txt");
    // The last screen the installer waited on, and the one it ended on.
    // Keys typed ahead on the terminal meet fewer waits, so only the last
    // wait is compared. The replay has one wait more: the installed
    // program's, whose key the recording kept (on the terminal the program
    // takes its keys as they come and announces no wait).
    const auto last_wait_before_exit = [](const std::vector<tl5test::ScreenShot>& screens) {
        const tl5test::ScreenShot* wait = nullptr;
        for (const auto& s : screens) {
            if (s.event == "exit") break;
            if (s.event == "key-wait") wait = &s;
        }
        return wait;
    };
    const tl5test::ScreenShot* exit = nullptr;
    for (const auto& s : recorded)
        if (s.event == "exit" && exit == nullptr) exit = &s;
    const tl5test::ScreenShot* recorded_wait = last_wait_before_exit(recorded);
    const tl5test::ScreenShot* replayed_wait = last_wait_before_exit(r.screens);
    ASSERT_NE(recorded_wait, nullptr);
    ASSERT_NE(replayed_wait, nullptr);
    EXPECT_EQ(replayed_wait->cells, recorded_wait->cells) << replayed_wait->dump();
    EXPECT_EQ(replayed_wait->attrs, recorded_wait->attrs);
    ASSERT_NE(exit, nullptr);
    ASSERT_NE(r.exit_record(), nullptr);
    EXPECT_EQ(r.exit_record()->cells, exit->cells) << r.exit_record()->dump();
    EXPECT_TRUE(r.last_key_wait().contains("Press any key to end")) << r.last_key_wait().dump();

    namespace fs = std::filesystem;
    const std::vector<std::string> installed = dir.list("drive-c/TL");
    EXPECT_FALSE(installed.empty());
    EXPECT_EQ(r.dir->list("work/drive-c/TL"), installed);
    for (const std::string& name : installed)
        EXPECT_EQ(r.dir->read("work/drive-c/TL/" + name), dir.read("drive-c/TL/" + name)) << name;
    EXPECT_EQ(r.dir->read("disks/disk2/install.bat"), dir.read("disks/disk2/install.bat"));
}

// A person installs once on the terminal; the answers saved from it install
// the same files headless, by name.
TEST(Terminal, AnswersSavedOnTheTerminalReplayHeadless) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    tl5test::TempDir dir;
    Tmux tmux(dir);
    tmux.start(
        host_command(dir, "--clock virtual --save-answers answers.txt", "echo HOST-STATUS=\\$?;"),
        {.cols = 80, .rows = 26});
    ASSERT_TRUE(tmux.wait_for("Do you want the OS/2 version")) << tmux.pane();
    tmux.keys("Up Enter");
    ASSERT_TRUE(tmux.wait_for("non-essential files to be copied")) << tmux.pane();
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.wait_for("Type the drive and directory")) << tmux.pane();
    tmux.keys("End BSpace BSpace BSpace X Y Z Enter");
    ASSERT_TRUE(tmux.wait_for("Select the modem")) << tmux.pane();
    tmux.keys("PgDn Down Down Down Down Enter");
    ASSERT_TRUE(tmux.wait_for("Select the dialing method")) << tmux.pane();
    tmux.keys("Down Enter");
    ASSERT_TRUE(tmux.wait_for("Type the COM port")) << tmux.pane();
    tmux.keys("C O M 2 Enter");
    ASSERT_TRUE(tmux.wait_for("color schemes")) << tmux.pane();
    tmux.keys("d Enter");
    ASSERT_TRUE(tmux.wait_for("Program Disk #2")) << tmux.pane();
    tmux.keys("F12");
    ASSERT_TRUE(tmux.wait_for("A: disk 2 of 2")) << tmux.pane();
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.wait_for("Press any key to end")) << tmux.pane();
    tmux.keys("Space");
    ASSERT_TRUE(tmux.wait_for("HOST-STATUS=")) << tmux.pane();
    ASSERT_NE(tmux.pane().find("HOST-STATUS=0"), std::string::npos) << tmux.pane();
    EXPECT_EQ(dir.read("answers.txt"), "# Answers saved by tl5ins; replay them with --answers.\n"
                                       "versions = yes\n"
                                       "optional = no\n"
                                       "destination = C:\\XYZ\n"
                                       "modem = \"Hayes Smartmodem 2400\"\n"
                                       "dialing = pulse\n"
                                       "port = COM2\n"
                                       "colours = D\n"
                                       "disk-2 = 2\n");

    tl5test::HostRun replay;
    replay.args = {"--answers", dir / "answers.txt"};
    const auto r = tl5test::run_host(replay);
    ASSERT_EQ(r.status, 0) << r.describe();
    const std::vector<std::string> installed = dir.list("drive-c/XYZ");
    EXPECT_EQ(installed.size(), 29u);
    EXPECT_EQ(r.dir->list("work/drive-c/XYZ"), installed);
    for (const std::string& name : installed)
        EXPECT_EQ(r.dir->read("work/drive-c/XYZ/" + name), dir.read("drive-c/XYZ/" + name)) << name;
    EXPECT_EQ(r.dir->read("disks/disk2/install.bat"), dir.read("disks/disk2/install.bat"));
}

} // namespace
