/*
 * Checks how a DOS command line becomes the start of a host program: the tail is split into
 * arguments, the program name is looked up in the configured table, and the process gets its
 * input, output and environment from the machine. The launch tests need both a program file on the
 * emulated drive and a host command for its name. Configuration has to be filled in before boot(),
 * because the machine is built from it.
 */
#include "machine/programs/programs.hpp"
#include "shell_fixture.hpp"

namespace {

// A raw command tail and the arguments it should split into.
struct Split {
    const char* tail;
    std::vector<std::string> args;
};

// How a case is named in test names and messages.
void PrintTo(const Split& c, std::ostream* os) {
    *os << testing::PrintToString(std::string(c.tail));
}

class CommandTail : public ::testing::TestWithParam<Split> {};

TEST_P(CommandTail, SplitsAsACRunTime) {
    EXPECT_EQ(machine::split_command_tail(GetParam().tail), GetParam().args);
}

INSTANTIATE_TEST_SUITE_P(Tails, CommandTail,
                         ::testing::Values(Split{" \"setport COM2\"", {"setport COM2"}},
                                           Split{"setport  COM2\t", {"setport", "COM2"}},
                                           Split{"   ", {}}, Split{"a\"b c\"d e", {"ab cd", "e"}},
                                           Split{"\"\"", {""}}, Split{"x\\\"y", {"x\"y"}},
                                           Split{"x\\\\\"y z\"", {"x\\y z"}},
                                           Split{"c:\\tl5\\ a", {"c:\\tl5\\", "a"}},
                                           Split{"\"say \"\"hi\"\"\"", {"say \"hi\""}}));

TEST(Programs, NamesMatchInAnyCase) {
    machine::MachineConfig cfg;
    cfg.programs["TL5DOS.EXE"] = "/bin/true";
    const machine::Programs p(cfg);
    ASSERT_NE(p.command_for("tl5dos.exe"), nullptr);
    EXPECT_EQ(*p.command_for("Tl5Dos.Exe"), "/bin/true");
    EXPECT_EQ(p.command_for("tl5dos.com"), nullptr);
}

// One combination of program file and host command; either may be absent.
struct Launch {
    const char* name;
    const char* file;    // program file in C:\TL5, or nullptr
    const char* command; // host command for TL5DOS.EXE, or nullptr
    const char* expected;
};

// How a case is named in test names and messages.
void PrintTo(const Launch& c, std::ostream* os) {
    *os << c.name;
}

class HostProgram : public ShellTest, public ::testing::WithParamInterface<Launch> {};

// The batch file lies on A:, the program in the current directory of C:.
TEST_P(HostProgram, RunsFromTheCurrentDirectory) {
    const Launch& l = GetParam();
    dir.mkdir("c/TL5");
    if (l.file != nullptr) dir.write(std::string("c/TL5/") + l.file, "MZ");
    if (l.command != nullptr) cfg.programs["TL5DOS.EXE"] = l.command;
    boot();
    // Makes C:\TL5 current while the script stays on A:, so the program is found only if the
    // search uses the current directory and not the script's.
    ASSERT_TRUE(m->drives.select_drive('C'));
    ASSERT_EQ(m->drives.change_dir("C:\\TL5"), NO_ERROR);
    run_lines("@echo off\ntl5dos \"setport COM2\"\nif errorlevel 1 echo failed\n");
    EXPECT_EQ(front.out, l.expected);
}

// printf repeats its format for each argument, so a split tail would print [setport] and [COM2] on
// two lines. The error cases expect no "failed", which means that a program that cannot start
// leaves ERRORLEVEL below 1.
INSTANTIATE_TEST_SUITE_P(
    Launches, HostProgram,
    ::testing::Values(
        Launch{"QuotedArgumentIsOne", "tl5dos.exe", "printf [%s]\\n", "[setport COM2]\n"},
        Launch{"ExitStatusIsErrorlevel", "TL5DOS.EXE", "false", "failed\n"},
        Launch{"FileWithoutHostCommand", "tl5dos.exe", nullptr, "Bad command or file name\n"},
        Launch{"HostCommandWithoutFile", nullptr, "true", "Bad command or file name\n"},
        Launch{"ComFirstThenExe", "tl5dos.com", "printf [%s]\\n", "Bad command or file name\n"},
        Launch{"HostCommandMissing", "tl5dos.exe", "/nonexistent/prog", "EXEC failure\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTest, HostProgramOutputReachesTheConsoleWithCrLf) {
    dir.write("a/SHOW.EXE", "MZ");
    cfg.programs["SHOW.EXE"] = "printf one\\ntwo\\n";
    run_lines("@echo off\nshow\n");
    EXPECT_EQ(front.out, "one\ntwo\n");
    // "one" ends in column 3, so a line feed that only moved down would put the t at column 3 of
    // row 1.
    EXPECT_EQ(m->screen.at(1, 0).ch, 't') << "LF alone moved to the start of the next row";
    EXPECT_EQ(m->screen.cursor_row, 2);
    EXPECT_EQ(m->screen.cursor_col, 0);
}

TEST_F(ShellTest, KeysTypedWhileAProgramRunsReachItsInput) {
    dir.write("a/KEYS.EXE", "MZ");
    // od stops by itself after four bytes, so the test needs no end of input; three keys suffice,
    // because F1 counts for two.
    cfg.programs["KEYS.EXE"] = "od -An -tx1 -N4";
    front.person = true;
    bool typed = false;
    // Polling can happen many times during the run, so the flag keeps the keys from being typed
    // twice.
    front.on_poll = [&](machine::Machine& m) {
        if (typed) return;
        typed = true;
        m.keyboard.push({'o', 0x18});
        m.keyboard.push({'k', 0x25});
        m.keyboard.push({0, 0x3B}); // F1: 0 and the scan code
    };
    run_lines("@echo off\nkeys\n");
    EXPECT_EQ(front.out, " 6f 6b 00 3b\n");
}

TEST_F(ShellTest, WithoutAPersonAProgramReadsAnEmptyInput) {
    dir.write("a/KEYS.EXE", "MZ");
    cfg.programs["KEYS.EXE"] = "od -An -tx1 -N4";
    // Keys are on offer here too, but person is false, so od meets the end of its input at once
    // and prints nothing.
    front.on_poll = [](machine::Machine& m) { m.keyboard.push({'x', 0x2D}); };
    run_lines("@echo off\nkeys\n");
    EXPECT_EQ(front.out, "");
}

// The device behind a COM port comes from the machine, never from what the
// host's own environment happened to say.
TEST_F(ShellTest, HostProgramsLearnTheComDevicesFromTheMachineOnly) {
    ::setenv("TL5_COM2_DEVICE", "/inherited/two", 1);
    ::setenv("TL5_COM3_DEVICE", "/inherited/three", 1);
    ::setenv("TL5_COMMENT", "kept", 1);
    dir.write("a/SHOW.EXE", "MZ");
    // printenv skips names that are not set, so the missing line for COM3 shows that the inherited
    // value was removed. TL5_COMMENT shares the prefix TL5_COM but is no device name, and has to
    // survive.
    cfg.programs["SHOW.EXE"] = "printenv TL5_COM2_DEVICE TL5_COM3_DEVICE TL5_COMMENT";
    cfg.com_devices = {{2, "/dev/ttyS9"}};
    run_lines("@echo off\nshow\n");
    for (const char* name : {"TL5_COM2_DEVICE", "TL5_COM3_DEVICE", "TL5_COMMENT"}) ::unsetenv(name);
    EXPECT_EQ(front.out, "/dev/ttyS9\nkept\n");
}

} // namespace
