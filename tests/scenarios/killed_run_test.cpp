// A host killed with SIGKILL at chosen system calls of an installation onto
// images (strace stops it there) while the installed program runs in its
// private folder and changes a file that the install log names: the next run
// of the same user leaves no program folder and no new log behind, and
// `tl5pack verify` on the killed run's log reports no difference that is not
// so, naming instead the change that the kill interrupted.
#include "support/fat_tools.hpp"
#include "support/host_run.hpp"
#include "support/tool_run.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace tl5test;

namespace {

// Both versions into C:\TL5 on COM2; disk 2 when asked.
constexpr const char* KEYS = "Up Enter Enter Enter Enter Enter 'COM2' Enter Enter disk A:2 Enter";

bool strace_works() {
    return run_external({"strace", "-qq", "-o", "/dev/null", "true"}).status == 0;
}

// Names in dir that start with prefix.
std::vector<std::string> named(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().filename().string().rfind(prefix, 0) == 0)
            out.push_back(e.path().filename().string());
    return out;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// One installation on fresh images, with a program for TL5DOS.EXE that adds
// a line to TL5.CFG (a file the installer made) before it runs the stand-in.
class KilledRun : public testing::Test {
  protected:
    void SetUp() override {
        const ToolRun made =
            run_tool("tl5pack", {"mkdist", "--set", "high", "--out", dir / "set", "--images"});
        ASSERT_EQ(made.status, 0) << made.err;
        make_fat_image(dir / "blank.img", 16384, {"-F", "16"});
        dir.mkdir("tmp");
        program = dir.write("prog.sh", "#!/bin/sh\necho more >> tl5.cfg\nexec " TL5_BUILD_DIR
                                       "/tl5prog \"$@\"\n");
        fs::permissions(program, fs::perms::owner_exec, fs::perm_options::add);
    }

    // strace options: none for a plain run; LeakSanitizer cannot work under
    // ptrace, and the host is killed anyway.
    RunResult install(const std::vector<std::string>& strace = {}) {
        const auto fresh = [&](const char* from, const char* to) {
            fs::copy_file(dir / from, dir / to, fs::copy_options::overwrite_existing);
        };
        fresh("blank.img", "c.img");
        fresh("set/disk1.img", "a1.img");
        fresh("set/disk2.img", "a2.img");
        HostRun run;
        if (!strace.empty()) {
            run.wrapper = {"strace", "-qq"};
            run.wrapper.insert(run.wrapper.end(), strace.begin(), strace.end());
            run.env["ASAN_OPTIONS"] = "detect_leaks=0";
        }
        run.env["TMPDIR"] = dir / "tmp";
        run.args = {"--drive",       "C:=" + (dir / "c.img"),
                    "--disk",        "A:=" + (dir / "a1.img"),
                    "--disk",        "A:=" + (dir / "a2.img"),
                    "--program",     "TL5DOS.EXE=" + program,
                    "--install-log", log()};
        run.keys = KEYS;
        return run_host(run);
    }

    std::string log() const { return dir / "logs/install.jsonl"; }
    std::vector<std::string> folders() const { return named(dir / "tmp", "tl5-program-"); }
    std::vector<std::string> new_logs() const { return named(dir / "logs", "install.jsonl."); }

    TempDir dir;
    std::string program;
};

// Where the host's own calls fall: from a plain run under strace, the
// number of image writes (pwrite64) before it waits for the program (wait4),
// and how many times it gives the log a new file (rename).
struct Calls {
    int writes_before_wait = 0;
    int renames = 0;
    int renames_before_wait = 0;
};

TEST_F(KilledRun, LeavesNothingForTheNextRunAndNoFalseDifference) {
    if (!strace_works()) GTEST_SKIP() << "strace cannot trace here";
    dir.mkdir("logs");
    const std::string trace = dir / "trace";
    const RunResult traced = install({"-o", trace, "-e", "trace=pwrite64,wait4,rename"});
    ASSERT_EQ(traced.status, 0) << traced.describe();
    Calls calls;
    bool waited = false;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        waited |= line.rfind("wait4(", 0) == 0;
        if (line.rfind("pwrite64(", 0) == 0 && !waited) ++calls.writes_before_wait;
        if (line.rfind("rename(", 0) == 0) {
            ++calls.renames;
            calls.renames_before_wait += waited ? 0 : 1;
        }
    }
    ASSERT_TRUE(waited);
    // The write-back of TL5.CFG supersedes its record: the last new log.
    ASSERT_GT(calls.renames, calls.renames_before_wait) << "TL5.CFG's record is not rewritten";

    const std::string cfg = "C:\\TL5\\TL5.CFG (image " + (dir / "c.img") +
                            "): a change to it was begun and not confirmed (the run ended "
                            "during it)";
    const struct {
        const char* when;
        std::string syscall;
        int nth;
        bool new_log_left; // the kill falls between a new log and its rename
        std::vector<std::string> differences;
    } kills[] = {
        // The program has ended; nothing went back yet.
        {"waiting for the program", "wait4", 1, false, {}},
        // The first write of TL5.CFG back onto the image.
        {"writing the program's change back",
         "pwrite64",
         calls.writes_before_wait + 1,
         false,
         {cfg}},
        // TL5.CFG is back on the image; the log with its new record is not
        // yet the log.
        {"renaming the new log", "rename", calls.renames, true, {cfg}},
    };
    for (const auto& kill : kills) {
        SCOPED_TRACE(std::string("killed ") + kill.when);
        const RunResult killed = install(
            {"-e", "trace=" + kill.syscall, "-e",
             "inject=" + kill.syscall + ":signal=SIGKILL:when=" + std::to_string(kill.nth)});
        ASSERT_EQ(killed.signal, SIGKILL) << killed.describe();
        // The kill came while the program's folder was there: it is left.
        EXPECT_EQ(folders().size(), 1u);
        EXPECT_EQ(new_logs().size(), kill.new_log_left ? 1u : 0u);

        const ToolRun verify = run_tool("tl5pack", {"verify", log()});
        std::vector<std::string> reported = lines(verify.out);
        ASSERT_FALSE(reported.empty()) << verify.err;
        reported.pop_back(); // the count
        EXPECT_EQ(reported, kill.differences) << verify.out;
        EXPECT_EQ(verify.status, kill.differences.empty() ? 0 : 1) << verify.out << verify.err;

        const RunResult next = install();
        ASSERT_EQ(next.status, 0) << next.describe();
        EXPECT_TRUE(folders().empty());
        EXPECT_TRUE(new_logs().empty());
        const ToolRun clean = run_tool("tl5pack", {"verify", log()});
        EXPECT_EQ(clean.status, 0) << clean.out;
    }
}

} // namespace
