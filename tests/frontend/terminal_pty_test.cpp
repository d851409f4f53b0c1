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
#include <set>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

struct PtyOptions {
    int rows = 25, cols = 80;
    std::string term = "xterm-256color";
    std::vector<std::pair<std::string, std::string>> env{};
    std::string stdout_file{}; // standard output goes there, not to the terminal
};

class PtyRun {
  public:
    PtyRun(const tl5test::TempDir& dir, std::vector<std::string> args, const PtyOptions& o) {
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(o.rows);
        ws.ws_col = static_cast<unsigned short>(o.cols);
        std::vector<std::string> argv_s = {tl5test::host_program(), "--clock", "virtual",
                                           "--screen-log", dir / "log.jsonl"};
        for (const auto& d : tl5test::copy_sample_set(dir, "disks", tl5test::SampleSet::High))
            argv_s.insert(argv_s.end(), {"--disk", "A:=" + d + ",format=1.2M"});
        argv_s.insert(argv_s.end(), args.begin(), args.end());
        const std::string work = dir.mkdir("work");
        pid_ = forkpty(&master_, nullptr, nullptr, &ws);
        if (pid_ == 0) {
            if (chdir(work.c_str()) != 0) _exit(127);
            setenv("TERM", o.term.c_str(), 1);
            unsetenv("NO_COLOR");
            unsetenv("ESCDELAY");
            // Not inside the multiplexer the tests may run in, in a UTF-8 locale.
            unsetenv("TMUX");
            unsetenv("STY");
            setenv("LC_ALL", "C.UTF-8", 1);
            for (const auto& [name, value] : o.env) setenv(name.c_str(), value.c_str(), 1);
            if (!o.stdout_file.empty()) {
                const int fd = open(o.stdout_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) _exit(127);
                close(fd);
            }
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
        // The text is looked for before the clock is checked, so text already in output succeeds
        // even with no time left. Each pass waits up to 50 ms for new bytes.
        const auto end = std::chrono::steady_clock::now() + limit;
        while (output.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end) return false;
            pump(50);
        }
        return true;
    }
    void send(const std::string& bytes) {
        // A fatal assertion needs a function returning void, and it leaves only send(); the
        // calling test goes on.
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void resize(int rows, int cols) {
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(cols);
        // The size is set before the signal, so a process that asks for it on SIGWINCH gets the
        // new one.
        ioctl(master_, TIOCSWINSZ, &ws);
        kill(pid_, SIGWINCH);
    }
    void signal(int sig) { kill(pid_, sig); }
    // The exit status, reading the output to the end.
    int wait() {
        const auto end = std::chrono::steady_clock::now() + 30s;
        // Output is drained while waiting, because a child writing to a full terminal buffer would
        // block and never exit. After 30 s without an exit the result stays -2.
        while (status_ == -2 && std::chrono::steady_clock::now() < end) {
            pump(20);
            int ws;
            // A child killed by a signal gives -1, so a status such as 143 can only come from the
            // program exiting by itself.
            if (waitpid(pid_, &ws, WNOHANG) == pid_) status_ = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
        }
        // One more read, for bytes written between the last read and the exit.
        pump(20);
        return status_;
    }
    // What was printed after the terminal was given back.
    std::string after_restore() const {
        // Takes the last switch back from the alternate screen; the result begins with that
        // sequence itself and is empty if it never came.
        const std::size_t at = output.rfind("\x1b[?1049l");
        return at == std::string::npos ? "" : output.substr(at);
    }

    // Raw bytes with the escape sequences left in, public so that tests can search and clear it.
    std::string output;

  private:
    void pump(int ms) {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return;
        char buf[4096];
        // On Linux this read fails once no process holds the slave side open. That is not treated
        // as an error here: wait() learns of the end from waitpid.
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n > 0) output.append(buf, static_cast<std::size_t>(n));
    }

    int master_ = -1;
    pid_t pid_ = -1;
    // -2 while the child has not been reaped, -1 if a signal killed it, otherwise its exit code.
    int status_ = -2;
};

const char* TITLE = "TelvoraLink/5 Installation";

// Every parameter of the select-graphic-rendition sequences in the output
// (ESC [ ... m), an empty one counted as 0.
std::set<int> sgr_parameters(const std::string& out) {
    // The result is a flat set: ESC[38;5;12m adds 38, 5 and 12 as separate numbers, with no trace
    // of their belonging together.
    std::set<int> params;
    for (std::size_t at = out.find("\x1b["); at != std::string::npos;
         at = out.find("\x1b[", at + 1)) {
        // Accepts digits and semicolons only, so ESC[?25h stops at the question mark and ESC[2J at
        // the J; neither is followed by m there, and both are skipped.
        std::size_t end = at + 2;
        while (end < out.size() && ((out[end] >= '0' && out[end] <= '9') || out[end] == ';')) ++end;
        if (end >= out.size() || out[end] != 'm') continue;
        // The added semicolon closes the last parameter. ESC[1;31m becomes "1;31;" and yields 1
        // and 31; ESC[m becomes ";" and yields 0.
        std::string list = out.substr(at + 2, end - at - 2) + ";";
        for (std::size_t p = 0, semi; (semi = list.find(';', p)) != std::string::npos; p = semi + 1)
            params.insert(semi == p ? 0 : std::stoi(list.substr(p, semi - p)));
    }
    return params;
}

// 30 to 49 covers the basic colours, the extended forms 38 and 48, and also 39 and 49, so even a
// return to the default colours counts. 90 to 107 holds the bright ones.
bool has_colour(const std::set<int>& sgr) {
    for (const int p : sgr)
        if ((p >= 30 && p <= 49) || (p >= 90 && p <= 107)) return true;
    return false;
}

TEST(TerminalPty, EscEndsWithTheClosingLineLeftOnTheTerminal) {
    tl5test::TempDir dir;
    PtyRun run(dir, {}, {.rows = 30, .cols = 100});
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
        PtyRun run(dir, {}, {.rows = 25, .cols = 80});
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
    PtyRun run(dir, {}, {.rows = 25, .cols = 80});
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
    PtyRun run(dir, {}, {.rows = 20, .cols = 70});
    ASSERT_TRUE(run.read_until("needs 80 x 25")) << run.output;
    run.resize(30, 90);
    ASSERT_TRUE(run.read_until("ENTER")) << run.output;
    run.send("\x1b");
    EXPECT_EQ(run.wait(), 255);
}

// At once, and nothing of the screen is printed into the small terminal.
TEST(TerminalPty, EscAtTheSmallTerminalNoticeQuits) {
    tl5test::TempDir dir;
    PtyRun run(dir, {}, {.rows = 24, .cols = 80});
    ASSERT_TRUE(run.read_until("needs 80 x 25")) << run.output;
    EXPECT_TRUE(run.read_until("25 lines high")) << "how big it must be";
    const auto sent = std::chrono::steady_clock::now();
    run.send("\x1b");
    EXPECT_EQ(run.wait(), 130);
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 1500ms);
    EXPECT_EQ(run.after_restore().find("TelvoraLink"), std::string::npos) << run.after_restore();
}

// The user's keys, sent as a slow link splits them: ESC, then the rest of
// the sequence 150 ms later.
TEST(TerminalPty, SplitSequencesAreOneKey) {
    tl5test::TempDir dir;
    PtyRun run(dir, {}, {.rows = 25, .cols = 80});
    ASSERT_TRUE(run.read_until("ENTER")) << run.output;
    for (const auto& [head, tail] : {std::pair{"\x1b", "[A"}, {"\x1bO", "B"}, {"\x1b[", "A"}}) {
        run.send(head);
        std::this_thread::sleep_for(150ms);
        run.send(tail);
        std::this_thread::sleep_for(100ms);
    }
    run.send("\x1b");
    EXPECT_EQ(run.wait(), 255);
    const auto screens = tl5test::read_screen_log(dir / "log.jsonl");
    ASSERT_EQ(screens.size(), 6u) << "three moves, then Esc ends";
    EXPECT_TRUE(screens[1].contains("►Yes")) << screens[1].dump();
    EXPECT_TRUE(screens[2].contains("►No")) << screens[2].dump();
    EXPECT_TRUE(screens[3].contains("►Yes")) << screens[3].dump();
}

// ESCDELAY as curses reads it: a short one makes ESC act alone sooner.
TEST(TerminalPty, EscdelayFromTheEnvironment) {
    tl5test::TempDir dir;
    PtyOptions o;
    o.env = {{"ESCDELAY", "20"}};
    PtyRun run(dir, {}, o);
    ASSERT_TRUE(run.read_until("ENTER")) << run.output;
    run.send("\x1b");
    // 300 ms is far beyond the 20 ms set above, so the ESC has already acted when [A comes.
    // Without that setting, the 150 ms gaps of the previous test are still joined.
    std::this_thread::sleep_for(300ms);
    run.send("[A");
    EXPECT_EQ(run.wait(), 255) << "the late [A is no part of the Esc";
}

// At 80 x 25 there is no status line: the change shows over the bottom row
// for a moment and in the window title.
TEST(TerminalPty, ADiskChangeShowsAtEightyByTwentyFive) {
    tl5test::TempDir dir;
    PtyRun run(dir, {}, {.rows = 25, .cols = 80});
    ASSERT_TRUE(run.read_until("ENTER")) << run.output;
    EXPECT_TRUE(run.read_until("\x1b]2;TelvoraLink/5 Installation - A: disk 1 of 2\a"))
        << run.output;
    run.output.clear();
    run.send("\x1b[1;5S");
    ASSERT_TRUE(run.read_until("Drive A: now holds disk 2 of 2")) << run.output;
    EXPECT_TRUE(run.read_until("\x1b]2;TelvoraLink/5 Installation - A: disk 2 of 2\a"));
    EXPECT_EQ(run.output.find("\a\x07"), std::string::npos);
    EXPECT_TRUE(run.read_until("To cancel installation program", 6s)) << "the row comes back";
    run.send("\x1b");
    EXPECT_EQ(run.wait(), 255);
    EXPECT_NE(run.output.find("\x1b[23;2t"), std::string::npos) << "the old title is restored";
    const auto screens = tl5test::read_screen_log(dir / "log.jsonl");
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(screens[0].beeps, 0u) << "the change is shown, not rung";
}

// A terminal whose title is its status line (tsl/fsl/dsl) has no title
// stack: its title could not come back, so it is left alone.
TEST(TerminalPty, ATitleThatCannotComeBackIsLeftAlone) {
    tl5test::TempDir dir;
    PtyOptions o;
    o.term = "rxvt-unicode";
    PtyRun run(dir, {}, o);
    ASSERT_TRUE(run.read_until("ENTER")) << run.output;
    run.send("\x1b");
    EXPECT_EQ(run.wait(), 255);
    EXPECT_EQ(run.output.find("\x1b]"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("\x1b[22;2t"), std::string::npos) << "no title stack there";
}

// The line editor's overtype cursor is a block, its insert cursor a line.
TEST(TerminalPty, OvertypeAndInsertCursorsDiffer) {
    tl5test::TempDir dir;
    PtyRun run(dir, {"--keys", "Up Enter Enter"}, {.rows = 25, .cols = 80});
    ASSERT_TRUE(run.read_until("Type the drive and directory")) << run.output;
    ASSERT_TRUE(run.read_until("\x1b[3 q")) << "insert: a blinking underline";
    run.output.clear();
    run.send("\x1b[2~"); // Ins
    ASSERT_TRUE(run.read_until("\x1b[1 q")) << "overtype: a blinking block";
    run.output.clear();
    run.send("\x1b[2~");
    ASSERT_TRUE(run.read_until("\x1b[3 q"));
    run.send("\x1b");
    EXPECT_EQ(run.wait(), 255);
    EXPECT_NE(run.output.find("\x1b[2 q"), std::string::npos) << "the terminal's own shape back";
}

// The Linux console has no Ss: its "very visible" cursor is the block.
TEST(TerminalPty, OvertypeIsTheVeryVisibleCursorWithoutSs) {
    tl5test::TempDir dir;
    PtyOptions o;
    o.term = "linux";
    PtyRun run(dir, {"--keys", "Up Enter Enter"}, o);
    ASSERT_TRUE(run.read_until("Type the drive and directory")) << run.output;
    run.output.clear();
    run.send("\x1b[2~");
    // The console's own cursor sequences: ?8c asks for the block, and ?0c below for its default
    // cursor.
    ASSERT_TRUE(run.read_until("\x1b[?8c")) << run.output;
    run.output.clear();
    run.send("\x1b[2~");
    ASSERT_TRUE(run.read_until("\x1b[?0c")) << run.output;
    run.send("\x1b");
    EXPECT_EQ(run.wait(), 255);
}

// The whole installation under NO_COLOR: the colour question is asked and
// answered; nothing is drawn in colour.
TEST(TerminalPty, NoColorDrawsWithoutColoursOnly) {
    tl5test::TempDir dir;
    PtyOptions o;
    o.env = {{"NO_COLOR", "1"}};
    // The script carries the run up to the installed program's screen, with the change to disk 2
    // among the keys.
    PtyRun run(dir, {"--keys", "Enter Enter Enter Enter Enter Enter 'd' Enter disk A:2 Enter"}, o);
    // The installed program waits for a key on its own screen.
    ASSERT_TRUE(run.read_until("Press any key to end")) << run.output;
    run.send(" ");
    EXPECT_EQ(run.wait(), 0) << run.output;
    // The saved settings hold a list of colour numbers and no "mono": NO_COLOR changes the
    // drawing, not the recorded answer.
    EXPECT_EQ(dir.read("work/drive-c/TL5/ins_$$$").find("mono"), std::string::npos);
    EXPECT_NE(dir.read("work/drive-c/TL5/ins_$$$").find("15,7,15,0,0,7,15,0,7,15,0"),
              std::string::npos);
    // Output was never cleared, so this covers the whole run from first screen to last.
    const std::set<int> sgr = sgr_parameters(run.output);
    EXPECT_FALSE(has_colour(sgr));
    EXPECT_TRUE(sgr.contains(1)) << "bold stands in for bright";
    EXPECT_TRUE(sgr.contains(7)) << "reverse for the light backgrounds of the previews";
}

// A host end while the installed program waits for a key stops it.
TEST(TerminalPty, SigtermWhileTheInstalledProgramWaitsEndsTheHost) {
    tl5test::TempDir dir;
    PtyRun run(dir, {"--keys", "Enter Enter Enter Enter Enter Enter 'd' Enter disk A:2 Enter"}, {});
    ASSERT_TRUE(run.read_until("Press any key to end")) << run.output;
    run.signal(SIGTERM);
    EXPECT_EQ(run.wait(), 128 + SIGTERM) << run.output;
}

// Bright colours through the terminal's bright colours, bold only with 8.
TEST(TerminalPty, BrightColoursWhereTheTerminalHasThem) {
    struct Case {
        const char* term;
        bool bright; // SGR 90-97
        bool bold;
    };
    for (const auto& [term, bright, bold] :
         {Case{.term = "xterm-256color", .bright = true, .bold = false},
          Case{.term = "xterm", .bright = false, .bold = true}}) {
        tl5test::TempDir dir;
        PtyOptions o;
        o.term = term;
        PtyRun run(dir, {}, o);
        ASSERT_TRUE(run.read_until("ENTER")) << run.output;
        run.send("\x1b");
        EXPECT_EQ(run.wait(), 255);
        const std::set<int> sgr = sgr_parameters(run.output);
        EXPECT_TRUE(has_colour(sgr)) << term;
        bool bright_seen = false;
        for (const int p : sgr) bright_seen |= p >= 90 && p <= 97;
        EXPECT_EQ(bright_seen, bright) << term;
        EXPECT_EQ(sgr.contains(1), bold) << term;
    }
}

// Dialog-style: with standard output redirected the screen goes to the
// controlling terminal.
TEST(TerminalPty, RedirectedStdoutDrawsOnTheTerminal) {
    tl5test::TempDir dir;
    PtyOptions o;
    o.stdout_file = dir / "out.txt";
    PtyRun run(dir, {}, o);
    ASSERT_TRUE(run.read_until("ENTER")) << run.output;
    EXPECT_NE(run.output.find(TITLE), std::string::npos);
    run.send("\x1b");
    EXPECT_EQ(run.wait(), 255);
    EXPECT_NE(run.after_restore().find("Thank you"), std::string::npos) << run.output;
    EXPECT_EQ(dir.read("out.txt").find("\x1b["), std::string::npos) << "no drawing in the file";
}

TEST(TerminalPty, TerminalsThatCannotDrawTheScreenAreRefused) {
    // Neither a terminal type too limited for the screen nor an unknown one may start the
    // installer.
    for (const char* term : {"dumb", "no-such-terminal"}) {
        tl5test::TempDir dir;
        PtyOptions o;
        o.term = term;
        PtyRun run(dir, {}, o);
        EXPECT_EQ(run.wait(), 64) << term;
        std::string text = run.output;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        // The line's own ending is stripped above, so a newline still present means a second line.
        EXPECT_EQ(text.find('\n'), std::string::npos) << "one line: " << text;
        EXPECT_NE(text.find(std::string("TERM=") + term), std::string::npos) << text;
        // The refusal comes before anything is installed on the C: drive.
        EXPECT_FALSE(dir.exists("work/drive-c/TL5"));
    }
}

// A key script that names a disk the drives lack is refused before anything
// starts, in one line naming the token, whichever front end the run has.
TEST(TerminalPty, ADiskTheDrivesLackIsRefusedAtTheStartOnBothFrontEnds) {
    for (const std::string token : {"disk A:3", "disk C:1", "disk B:none"})
        for (const bool headless : {false, true}) {
            tl5test::TempDir dir;
            std::vector<std::string> args = {"--keys", "Enter " + token};
            if (headless) args.emplace_back("--headless");
            PtyRun run(dir, args, {.rows = 25, .cols = 80});
            EXPECT_EQ(run.wait(), 64) << token << (headless ? " headless" : "");
            std::string text = run.output;
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
            EXPECT_EQ(text.find('\n'), std::string::npos) << "one line: " << text;
            EXPECT_NE(text.find("'" + token + "'"), std::string::npos) << text;
            EXPECT_EQ(text.find("\x1b["), std::string::npos) << "the terminal is not taken";
            EXPECT_FALSE(dir.exists("work/drive-c")) << token;
            EXPECT_FALSE(dir.exists("log.jsonl")) << token;
        }
}

// Seen through the command processor, which reads install.bat on from drive
// A: after the installer has ended.
TEST(TerminalPty, CtrlF4CyclesTheDisksThroughAnEmptyDrive) {
    tl5test::TempDir dir;
    PtyRun run(dir, {}, {.rows = 25, .cols = 80});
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
    PtyRun run(dir, {}, {.rows = 25, .cols = 80});
    ASSERT_TRUE(run.read_until("ENTER")) << run.output;
    run.send("\x1b[24~"); // disk 2, which has no install.bat
    run.send("\x1b");
    EXPECT_EQ(run.wait(), 255);
    EXPECT_NE(run.after_restore().find("Batch file missing"), std::string::npos) << run.output;
}

TEST(TerminalPty, ScriptKeysComeFirst) {
    tl5test::TempDir dir;
    PtyRun run(dir, {"--keys", "Esc"}, {.rows = 25, .cols = 80});
    EXPECT_EQ(run.wait(), 255);
    EXPECT_NE(run.after_restore().find("Thank you"), std::string::npos) << run.output;
}

} // namespace
