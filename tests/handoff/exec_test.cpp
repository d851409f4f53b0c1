/*
 * Checks DosExecPgm on a machine in OS/2 mode whose drive C: is a temporary host folder. A test
 * writes a program file below C:\TL5, maps its name to a host command in cfg, calls boot() and
 * then exec(), and reads the outcome from the return code, results, fail_name and the top screen
 * rows. cfg has to be complete before boot(), which builds the machine from it and binds it for
 * the platform calls. The later fixtures reuse this for starts that fail and for shell scripts
 * found through PATH.
 */
#include "machine/machine.hpp"
#include "platform/os2.hpp"
#include "platform/process.hpp"
#include "support/temp_dir.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <sys/time.h>

namespace {

// The argument block as an OS/2 caller builds it.
const char ARGS[] = "tl5os2.exe\0\"setport COM2\"\0";

class DosExecPgmTest : public ::testing::Test {
  protected:
    DosExecPgmTest() {
        dir.mkdir("c/TL5");
        cfg.os2 = true;
        cfg.drives.push_back(machine::fixed_drive('C', dir / "c"));
        cfg.start_drive = 'C';
    }
    // Runs before the members are destroyed, so the platform has let go of the machine by the time
    // m frees it.
    ~DosExecPgmTest() override { platform::bind_machine(nullptr); }

    // Binding comes before DosChDir because that call acts on the bound machine. Afterwards the
    // current directory is C:\TL5, where the tests put their program.
    machine::Machine& boot() {
        m = std::make_unique<machine::Machine>(cfg);
        platform::bind_machine(m.get());
        EXPECT_EQ(DosChDir("\\TL5", 0), NO_ERROR);
        return *m;
    }
    // ARGS holds the program name, a NUL, the quoted argument and a NUL; the literal adds one more
    // NUL, which ends the block. EXEC_SYNC makes the call wait, so results and the screen can be
    // read right after it.
    USHORT exec(const char* program = "tl5os2.exe") {
        return DosExecPgm(fail_name, sizeof fail_name, EXEC_SYNC, ARGS, nullptr, &results, program);
    }
    std::string screen_row(int row) const {
        std::string s;
        for (int col = 0; col < machine::Screen::COLS; ++col)
            s += static_cast<char>(m->screen.at(row, col).ch);
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the row comes
        // back as an empty string.
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }

    tl5test::TempDir dir;
    machine::MachineConfig cfg;
    std::unique_ptr<machine::Machine> m;
    char fail_name[128] = {};
    // Preset to a value the tests do not expect, so a 0 in either field must have been stored by
    // DosExecPgm.
    RESULTCODES results{.codeTerminate = 0xFFFF, .codeResult = 0xFFFF};
};

TEST_F(DosExecPgmTest, RunsTheMappedCommandWithTheQuotedArgumentAsOne) {
    dir.write("c/TL5/TL5OS2.EXE", "MZ");
    // printf repeats its format for further arguments, so a split argument would give [setport] on
    // row 0 and [COM2] on row 1. The file and the mapping are in upper case while exec() passes
    // lower case, so the name has to match regardless of case.
    cfg.programs["TL5OS2.EXE"] = "printf [%s]\\n";
    boot();
    ASSERT_EQ(exec(), NO_ERROR);
    EXPECT_EQ(results.codeTerminate, 0);
    EXPECT_EQ(results.codeResult, 0);
    EXPECT_EQ(screen_row(0), "[setport COM2]");
}

TEST_F(DosExecPgmTest, RunsInTheHostFolderOfTheCurrentDirectory) {
    dir.write("c/TL5/tl5os2.exe", "MZ");
    cfg.programs["tl5os2.exe"] = "pwd";
    boot();
    ASSERT_EQ(exec(), NO_ERROR);
    // pwd also complains about the arguments it ignores.
    const std::string folder = std::filesystem::canonical(dir / "c/TL5").string();
    // The complaint may take row 0 and push the path down to row 1, so either row counts.
    EXPECT_TRUE(screen_row(0) == folder || screen_row(1) == folder) << screen_row(0) << "\n"
                                                                    << screen_row(1);
}

TEST_F(DosExecPgmTest, ChildsStatusIsInResultCodesNotTheReturnCode) {
    dir.write("c/TL5/tl5os2.exe", "MZ");
    // false exits with 1. The start itself worked, so the 1 shows up in codeResult while
    // DosExecPgm returns NO_ERROR.
    cfg.programs["TL5OS2.EXE"] = "false";
    boot();
    EXPECT_EQ(exec(), NO_ERROR);
    EXPECT_EQ(results.codeTerminate, 0);
    EXPECT_EQ(results.codeResult, 1);
}

// The program inherits the host's standard descriptors and whatever else
// the host leaves open across exec, nothing the start opened for it. (The
// shell keeps its script at 10 or above.)
TEST_F(DosExecPgmTest, ProgramGetsNoDescriptorOfItsStart) {
    dir.write("c/TL5/tl5os2.exe", "MZ");
    // The shell's descriptors as a program of its own sees them, on one line.
    dir.write("c/TL5/fds.sh", "ls /proc/$$/fd > list\ntr '\\n' ' ' < list\n");
    cfg.programs["TL5OS2.EXE"] = "sh fds.sh";
    boot();
    // Collected before exec(), so a descriptor opened by the start is missing from the set and
    // fails the check below.
    std::set<int> inherited{0, 1, 2};
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(e.path().filename().string());
        // A descriptor marked close-on-exec is gone once the program starts, so it does not count
        // as inherited. fcntl gives -1 for one that is no longer open.
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0 && (flags & FD_CLOEXEC) == 0) inherited.insert(fd);
    }
    ASSERT_EQ(exec(), NO_ERROR);
    std::istringstream shown(screen_row(0));
    int fd = -1;
    int listed = 0;
    while (shown >> fd) {
        ++listed;
        if (fd < 10) {
            EXPECT_TRUE(inherited.count(fd) == 1) << "descriptor " << fd;
        }
    }
    // Without this, an empty row or an error message would end the loop at once and the test would
    // pass with nothing checked.
    EXPECT_GE(listed, 3) << screen_row(0);
}

// A front end that records what a person would see while the program runs and
// ends the host, as the terminal does, once a signal has come in.
volatile std::sig_atomic_t signalled = 0;

// Installed as m->frontend while exec() runs, so poll() sees the state during a start. A wait for
// a key ends the host with 65 instead of leaving the test hanging.
struct WatchingFrontEnd : machine::FrontEnd {
    explicit WatchingFrontEnd(std::filesystem::path marker) : marker(std::move(marker)) {}
    void wait_for_key(machine::Machine&) override { throw machine::HostExit{65}; }
    void poll(machine::Machine&) override {
        // Only the first poll looks at the marker; later ones may come when the program has
        // already made it.
        if (polls++ == 0) program_had_run = std::filesystem::exists(marker);
        // The handler merely sets a flag, since an exception must not leave a signal handler. It
        // is thrown from here and passes up through exec().
        if (signalled != 0) throw machine::HostExit{143};
    }
    std::filesystem::path marker;
    int polls = 0;
    bool program_had_run = false;
};

TEST_F(DosExecPgmTest, FrontEndShowsTheScreenBeforeTheProgramRuns) {
    dir.write("c/TL5/tl5os2.exe", "MZ");
    cfg.programs["TL5OS2.EXE"] = "touch ran";
    boot();
    WatchingFrontEnd fe(dir / "c/TL5/ran");
    m->frontend = &fe;
    ASSERT_EQ(exec(), NO_ERROR);
    // fe is local to the test and is gone before the fixture destroys m.
    m->frontend = nullptr;
    // program_had_run starts as false, so the next check means something only if poll() was
    // called.
    ASSERT_GT(fe.polls, 0);
    EXPECT_FALSE(fe.program_had_run);
}

TEST_F(DosExecPgmTest, HostEndingWhileTheProgramRunsEndsTheProgramToo) {
    dir.write("c/TL5/tl5os2.exe", "MZ");
    dir.write("c/TL5/wait.sh", "echo $$ > pid\nsleep 5\necho > finished\n");
    cfg.programs["TL5OS2.EXE"] = "sh wait.sh";
    boot();
    WatchingFrontEnd fe(dir / "c/TL5/none");
    m->frontend = &fe;
    signalled = 0;
    struct sigaction sa {
    }, old{};
    sa.sa_handler = [](int) { signalled = 1; };
    sigemptyset(&sa.sa_mask);
    sigaction(SIGALRM, &sa, &old); // no SA_RESTART, like the terminal's handlers
    // it_interval stays zero, so the timer fires once, after 300 ms, while the script is inside
    // its sleep of 5 seconds.
    itimerval t{};
    t.it_value.tv_usec = 300000;
    setitimer(ITIMER_REAL, &t, nullptr);
    int status = 0;
    try {
        exec();
    } catch (const machine::HostExit& e) {
        status = e.status;
    }
    sigaction(SIGALRM, &old, nullptr);
    m->frontend = nullptr;
    EXPECT_EQ(status, 143);
    pid_t pid = 0;
    std::ifstream(dir / "c/TL5/pid") >> pid;
    // pid stays 0 if the script wrote no file, and kill(0, 0) would ask about the test's own
    // process group and succeed.
    ASSERT_GT(pid, 0);
    errno = 0;
    // Signal 0 delivers nothing and only asks whether the process exists. A killed child that
    // nobody has waited for still exists, so ESRCH shows that it was reaped too.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

struct StartFailure {
    const char* name;
    bool file_present;
    const char* command; // nullptr: no mapping
    USHORT expected;
};

// How a case is named in test names and messages.
void PrintTo(const StartFailure& c, std::ostream* os) {
    *os << c.name;
}

class DosExecPgmFailure : public DosExecPgmTest,
                          public ::testing::WithParamInterface<StartFailure> {};

// fail_name starts out empty, so the name found in it was stored by the failing call.
TEST_P(DosExecPgmFailure, ReturnsTheErrorAndNamesTheProgram) {
    const StartFailure& f = GetParam();
    if (f.file_present) dir.write("c/TL5/tl5os2.exe", "MZ");
    if (f.command != nullptr) cfg.programs["TL5OS2.EXE"] = f.command;
    boot();
    EXPECT_EQ(exec(), f.expected);
    EXPECT_STREQ(fail_name, "tl5os2.exe");
}

// FileMissing maps a working command, so the absent file alone makes it fail. HostCommandMissing
// has the file but a command that does not exist, and gives the same error. A file with no mapping
// gives 193.
INSTANTIATE_TEST_SUITE_P(Starts, DosExecPgmFailure,
                         ::testing::Values(StartFailure{.name = "FileMissing",
                                                        .file_present = false,
                                                        .command = "true",
                                                        .expected = ERROR_FILE_NOT_FOUND},
                                           StartFailure{.name = "NoHostCommand",
                                                        .file_present = true,
                                                        .command = nullptr,
                                                        .expected = 193},
                                           StartFailure{.name = "HostCommandMissing",
                                                        .file_present = true,
                                                        .command = "/nonexistent/tl5prog",
                                                        .expected = ERROR_FILE_NOT_FOUND}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file without a #! line runs with /bin/sh, as execvp runs it: the shell's
// name, the file as the search found it, then the arguments. The search
// goes past a folder whose file may not be executed, and an empty PATH
// folder is the program's own.
struct ScriptStart {
    const char* name;
    const char* command; // {dir}: the test's folder
    const char* path;    // PATH while it starts; nullptr: the host's
    USHORT expected;
    const char* shown; // the script's line when it ran
};

// How a case is named in test names and messages.
void PrintTo(const ScriptStart& c, std::ostream* os) {
    *os << c.name;
}

class DosExecPgmScript : public DosExecPgmTest, public ::testing::WithParamInterface<ScriptStart> {
  protected:
    std::string in_dir(std::string s) const {
        // One {dir}, five characters long, is replaced per pass until none is left:
        // "{dir}/denied:{dir}/bin" takes two passes.
        for (std::size_t at; (at = s.find("{dir}")) != std::string::npos;)
            s.replace(at, 5, dir.path());
        return s;
    }
    struct ScriptMode {
        bool executable;
    };
    void write_script(std::string_view rel, ScriptMode mode) const {
        // $0 shows which copy of the script ran and under what name; $1 shows whether the quoted
        // argument arrived whole.
        const std::string path = dir.write(rel, "echo \"[$0|$1]\"\n");
        std::filesystem::permissions(path, mode.executable ? std::filesystem::perms(0755)
                                                           : std::filesystem::perms(0644));
    }
};

// PATH for the scope of a case.
class PathFor {
  public:
    explicit PathFor(const std::optional<std::string>& value) {
        // Copied before setenv, which may invalidate the pointer from getenv. An empty optional
        // leaves PATH as it is.
        if (const char* old = std::getenv("PATH")) old_ = old;
        if (value) ::setenv("PATH", value->c_str(), 1);
    }
    // A PATH that was not set before is removed again, not set to an empty string.
    ~PathFor() {
        if (old_)
            ::setenv("PATH", old_->c_str(), 1);
        else
            ::unsetenv("PATH");
    }
    PathFor(const PathFor&) = delete;
    PathFor& operator=(const PathFor&) = delete;

  private:
    std::optional<std::string> old_;
};

TEST_P(DosExecPgmScript, RunsWithTheShellWhereExecvpWould) {
    const ScriptStart& c = GetParam();
    dir.write("c/TL5/tl5os2.exe", "MZ");
    write_script("bin/plain", {.executable = true});
    write_script("denied/plain", {.executable = false});
    write_script("c/TL5/plain", {.executable = true});
    cfg.programs["TL5OS2.EXE"] = in_dir(c.command);
    boot();
    std::optional<std::string> path;
    if (c.path != nullptr) path = in_dir(c.path);
    // Lives until the test ends, so exec() searches with the PATH of the case.
    const PathFor path_for(path);
    EXPECT_EQ(exec(), c.expected);
    EXPECT_EQ(screen_row(0), in_dir(c.shown));
}

// "/nonexistent:" ends in an empty folder, so c/TL5/plain runs and $0 is the bare name. That works
// without /bin in PATH because the shell is started as /bin/sh and echo is built into it. When the
// search meets only a denied copy the error is access denied, not file not found, and the blank
// row shows that nothing ran.
INSTANTIATE_TEST_SUITE_P(
    Starts, DosExecPgmScript,
    ::testing::Values(ScriptStart{"NamedByPath", "{dir}/bin/plain", nullptr, NO_ERROR,
                                  "[{dir}/bin/plain|setport COM2]"},
                      ScriptStart{"FoundPastADeniedOne", "plain", "{dir}/denied:{dir}/bin",
                                  NO_ERROR, "[{dir}/bin/plain|setport COM2]"},
                      ScriptStart{"FoundInTheProgramsFolder", "plain", "/nonexistent:", NO_ERROR,
                                  "[plain|setport COM2]"},
                      ScriptStart{"NotExecutable", "{dir}/denied/plain", nullptr,
                                  ERROR_ACCESS_DENIED, ""},
                      ScriptStart{"OnlyDeniedInPath", "plain", "/nonexistent:{dir}/denied",
                                  ERROR_ACCESS_DENIED, ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
