// The terminal front end on a pseudo terminal: the terminal is given back
// on every way out, with the final screen left on it.
#include "support/host_run.hpp"
#include "support/sample_machine.hpp"
#include "support/screen_shot.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

class PtyRun {
  public:
    PtyRun(const tl5test::TempDir& dir, std::vector<std::string> args, int rows, int cols) {
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(cols);
        std::vector<std::string> argv_s = {tl5test::host_program(), "--clock", "virtual",
                                           "--screen-log", dir / "log.jsonl"};
        for (const auto& d : tl5test::copy_sample_set(dir, "disks", tl5test::SampleSet::High))
            argv_s.insert(argv_s.end(), {"--disk", "A:=" + d + ",format=1.2M"});
        argv_s.insert(argv_s.end(), args.begin(), args.end());
        const std::string work = dir.mkdir("work");
        pid_ = forkpty(&master_, nullptr, nullptr, &ws);
        if (pid_ == 0) {
            if (chdir(work.c_str()) != 0) _exit(127);
            setenv("TERM", "xterm-256color", 1);
            unsetenv("NO_COLOR");
            std::vector<char*> argv;
            for (auto& a : argv_s) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~PtyRun() {
        if (pid_ > 0 && status_ == -2) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
    }

    // Reads the terminal's output until `text` shows up or the time is over.
    bool read_until(const std::string& text, std::chrono::milliseconds limit = 20s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (output.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end) return false;
            pump(50);
        }
        return true;
    }
    void send(const std::string& bytes) {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void resize(int rows, int cols) {
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(cols);
        ioctl(master_, TIOCSWINSZ, &ws);
        kill(pid_, SIGWINCH);
    }
    void signal(int sig) { kill(pid_, sig); }
    // The exit status, reading the output to the end.
    int wait() {
        const auto end = std::chrono::steady_clock::now() + 30s;
        while (status_ == -2 && std::chrono::steady_clock::now() < end) {
            pump(20);
            int ws;
            if (waitpid(pid_, &ws, WNOHANG) == pid_) status_ = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
        }
        pump(20);
        return status_;
    }
    // What was printed after the terminal was given back.
    std::string after_restore() const {
        const std::size_t at = output.rfind("\x1b[?1049l");
        return at == std::string::npos ? "" : output.substr(at);
    }

    std::string output;

  private:
    void pump(int ms) {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return;
        char buf[4096];
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n > 0) output.append(buf, static_cast<std::size_t>(n));
    }

    int master_ = -1;
    pid_t pid_ = -1;
    int status_ = -2;
};

const char* TITLE = "TelvoraLink/5 Installation";

TEST(TerminalPty, EscEndsWithTheClosingLineLeftOnTheTerminal) {
    tl5test::TempDir dir;
    PtyRun run(dir, {}, 30, 100);
    ASSERT_TRUE(run.read_until("ENTER")) << run.output;
    run.send("\x1b");
    EXPECT_EQ(run.wait(), 255);
    EXPECT_NE(run.after_restore().find("Thank you for using TelvoraLink/5"), std::string::npos)
        << run.output;
    const auto screens = tl5test::read_screen_log(dir / "log.jsonl");
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(screens.back().event, "end");
    EXPECT_EQ(screens.back().status, 255);
}

TEST(TerminalPty, SignalsEndTheRunThroughTheNormalWayOut) {
    for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
        tl5test::TempDir dir;
        PtyRun run(dir, {}, 25, 80);
        ASSERT_TRUE(run.read_until("ENTER")) << run.output;
        run.signal(sig);
        EXPECT_EQ(run.wait(), 128 + sig) << sig;
        EXPECT_NE(run.after_restore().find(TITLE), std::string::npos) << sig << run.output;
        const auto screens = tl5test::read_screen_log(dir / "log.jsonl");
        ASSERT_FALSE(screens.empty());
        EXPECT_EQ(screens.back().status, 128 + sig);
    }
}

TEST(TerminalPty, CtrlCIsAKeyOnceBreakIsIgnored) {
    tl5test::TempDir dir;
    PtyRun run(dir, {}, 25, 80);
    ASSERT_TRUE(run.read_until("ENTER")) << run.output;
    run.send("\x03");
    std::this_thread::sleep_for(300ms);
    run.send("\x1b");
    EXPECT_EQ(run.wait(), 255) << "Ctrl+C must not end the run";
    const auto screens = tl5test::read_screen_log(dir / "log.jsonl");
    ASSERT_GE(screens.size(), 3u);
    EXPECT_EQ(screens[1].beeps, 1u) << "the rejected Ctrl+C key beeps";
}

TEST(TerminalPty, ASmallTerminalWaitsForAResize) {
    tl5test::TempDir dir;
    PtyRun run(dir, {}, 20, 70);
    ASSERT_TRUE(run.read_until("needs 80 x 25")) << run.output;
    run.resize(30, 90);
    ASSERT_TRUE(run.read_until("ENTER")) << run.output;
    run.send("\x1b");
    EXPECT_EQ(run.wait(), 255);
}

TEST(TerminalPty, EscAtTheSmallTerminalNoticeQuits) {
    tl5test::TempDir dir;
    PtyRun run(dir, {}, 24, 80);
    ASSERT_TRUE(run.read_until("needs 80 x 25")) << run.output;
    run.send("\x1b");
    EXPECT_EQ(run.wait(), 130);
}

// Seen through the command processor, which reads install.bat on from drive
// A: after the installer has ended.
TEST(TerminalPty, CtrlF4CyclesTheDisksThroughAnEmptyDrive) {
    tl5test::TempDir dir;
    PtyRun run(dir, {}, 25, 80);
    ASSERT_TRUE(run.read_until("ENTER")) << run.output;
    run.send("\x1b[1;5S"); // disk 2
    run.send("\x1b[1;5S"); // empty
    run.send("\x1b");      // the installer ends
    ASSERT_TRUE(run.read_until("strike any key")) << run.output;
    run.send("\x1b[1;5S"); // disk 1 again
    run.send("x");
    EXPECT_EQ(run.wait(), 255);
    EXPECT_EQ(run.output.find("Batch file missing"), std::string::npos) << run.output;
}

TEST(TerminalPty, F12ChangesTheDiskToo) {
    tl5test::TempDir dir;
    PtyRun run(dir, {}, 25, 80);
    ASSERT_TRUE(run.read_until("ENTER")) << run.output;
    run.send("\x1b[24~"); // disk 2, which has no install.bat
    run.send("\x1b");
    EXPECT_EQ(run.wait(), 255);
    EXPECT_NE(run.after_restore().find("Batch file missing"), std::string::npos) << run.output;
}

TEST(TerminalPty, ScriptKeysComeFirst) {
    tl5test::TempDir dir;
    PtyRun run(dir, {"--keys", "Esc"}, 25, 80);
    EXPECT_EQ(run.wait(), 255);
    EXPECT_NE(run.after_restore().find("Thank you"), std::string::npos) << run.output;
}

} // namespace
