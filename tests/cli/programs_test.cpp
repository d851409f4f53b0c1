// The programs share one command line: --help, --version, the usage
// status and the one-line usage error.
#include "support/fat_tools.hpp"
#include "support/tool_run.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

namespace {

const char* const PROGRAMS[] = {"tl5ins", "tl5pack", "tl5prog", "tl5shot"};

TEST(CommandLine, VersionIsOneLineAndStatusZero) {
    for (const char* program : PROGRAMS) {
        const auto r = tl5test::run_tool(program, {"--version"});
        EXPECT_EQ(r.status, 0) << program << r.err;
        // regex_match takes in the whole output, so a second line or a missing newline fails.
        EXPECT_TRUE(std::regex_match(
            r.out, std::regex(std::string(program) + " [0-9]+\\.[0-9]+\\.[0-9]+\n")))
            << r.out;
        EXPECT_EQ(r.err, "");
    }
}

TEST(CommandLine, HelpFitsEightyColumnsAndNamesTheStatuses) {
    for (const char* program : PROGRAMS) {
        const auto r = tl5test::run_tool(program, {"--help"});
        EXPECT_EQ(r.status, 0) << program << r.err;
        EXPECT_NE(r.out.find(std::string("Usage: ") + program), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Exit status:"), std::string::npos) << program;
        // The spaces around the number make it an entry of its own, so 640 or 164 would not pass.
        EXPECT_NE(r.out.find("  64 "), std::string::npos) << program;
        EXPECT_NE(r.out.find("Example:"), std::string::npos) << program;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(line.size(), 80u) << program << ": " << line;
    }
}

TEST(CommandLine, HostHelpTeachesTheKeysAndPointsToTheDocs) {
    const auto r = tl5test::run_tool("tl5ins", {"--help"});
    for (const char* text : {"Ctrl+F4", "F12", "docs/host.md", "  65 ", "  66 ", "  70 ", "255"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text;
}

// A refusal: status 64, nothing on standard output, and one line that names
// the word at fault and ends with the --help that tells more.
struct Refusal {
    std::vector<std::string> args;
    // Matched anywhere in the message, so a row may give just the word at fault, such as "win".
    const char* says; // part of the line
    // Differs by where the fault lies: "tl5pack" for an unknown command, "tl5pack pack" for a
    // fault in the arguments of pack.
    const char* help; // the command whose --help the line points to
};

// Runs the program once for each row and checks the status, both streams and the shape of the
// message. The checks are EXPECTs, so one bad row does not hide the next.
void expect_refusals(const char* program, const std::vector<Refusal>& refusals) {
    for (const Refusal& r : refusals) {
        const auto run = tl5test::run_tool(program, r.args, "/tmp");
        // The inner parentheses make a std::string first; adding two char pointers would not
        // compile.
        const std::string shown = program + (" " + testing::PrintToString(r.args));
        EXPECT_EQ(run.status, 64) << shown << ": " << run.err;
        EXPECT_EQ(run.out, "") << shown;
        EXPECT_EQ(run.err.rfind(std::string(program) + ": ", 0), 0u) << shown << ": " << run.err;
        EXPECT_NE(run.err.find(r.says), std::string::npos) << shown << ": " << run.err;
        const std::string end = std::string("; see ") + r.help + " --help\n";
        // The length test comes first: with a shorter message the subtraction would wrap round and
        // compare would throw.
        EXPECT_TRUE(run.err.size() > end.size() &&
                    run.err.compare(run.err.size() - end.size(), end.size(), end) == 0)
            << shown << ": " << run.err;
        // The first newline must be the last character, which makes the message one line. Empty
        // output would pass this check alone, since npos equals size() - 1 at size 0; the prefix
        // check above catches it.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << shown << ": " << run.err;
    }
}

// An empty value and a missing value are separate cases: "--start" with "" is refused as empty,
// "--os" at the end of the line as needing a value.
TEST(Refusals, Tl5insNamesTheWord) {
    expect_refusals("tl5ins", {
                                  {{"--bogus"}, "--bogus: no such option", "tl5ins"},
                                  {{"--bogus=3"}, "--bogus=3: no such option", "tl5ins"},
                                  {{"stray"}, "stray: unexpected argument", "tl5ins"},
                                  {{"--help=foo"}, "--help=foo: --help takes no value", "tl5ins"},
                                  {{"--z404=yes"}, "--z404=yes: --z404 takes no value", "tl5ins"},
                                  {{"--start", ""}, "--start: empty value", "tl5ins"},
                                  {{"--os"}, "--os needs a value", "tl5ins"},
                                  {{"--os", "win"}, "win", "tl5ins"},
                                  {{"--drive", "C"}, "X:=FOLDER or X:=IMAGE", "tl5ins"},
                                  {{"--keys", "Entr"}, "--keys: unknown key name 'Entr'", "tl5ins"},
                                  {{"--keys-file", "/"}, "--keys-file /: is a directory", "tl5ins"},
                              });
}

TEST(Refusals, Tl5packNamesTheWordAndItsCommand) {
    expect_refusals("tl5pack",
                    {
                        {{"frob"},
                         "frob: no such command (the commands are pack, unpack, mkdist, ls,",
                         "tl5pack"},
                        {{}, "a command is required: pack, unpack,", "tl5pack"},
                        {{"--bogus"}, "--bogus: no such option", "tl5pack"},
                        {{"pack", "in"}, "OUT is required", "tl5pack pack"},
                        {{"pack", "", "out"}, "IN: empty value", "tl5pack pack"},
                        {{"unpack", "a", "b", "c"}, "c: unexpected argument", "tl5pack unpack"},
                        {{"mkdist", "--set", "mid", "--out", "x"}, "mid", "tl5pack mkdist"},
                        {{"mkdist", "--images=yes"}, "--images takes no value", "tl5pack mkdist"},
                        {{"verify", "--help=all"}, "--help takes no value", "tl5pack verify"},
                        {{"get", "--bogus"}, "--bogus: no such option", "tl5pack get"},
                    });
}

TEST(Refusals, Tl5progNamesTheWord) {
    // {} and {""} differ: a missing COMMAND is reported as required, an empty one as an empty
    // value.
    expect_refusals("tl5prog", {
                                   {{"--bogus"}, "--bogus: no such option", "tl5prog"},
                                   {{}, "COMMAND is required", "tl5prog"},
                                   {{""}, "COMMAND: empty value", "tl5prog"},
                                   {{"dial", "COM2"}, "expected \"setport PORT\"", "tl5prog"},
                                   {{"--version=2"}, "--version takes no value", "tl5prog"},
                               });
}

TEST(Refusals, Tl5shotNamesTheWord) {
    // The rows on options also give both positional words, so the option is the only fault.
    expect_refusals("tl5shot",
                    {
                        {{"log"}, "OUT is required", "tl5shot"},
                        {{"--seq", "x", "log", "out"}, "--seq: x is not", "tl5shot"},
                        {{"--width", "100", "log", "out"}, "100", "tl5shot"},
                        {{"--blink", "", "log", "out"}, "--blink: empty value", "tl5shot"},
                        {{"--frob", "log", "out"}, "--frob: no such option", "tl5shot"},
                    });
}

// Each command's help ends with an example of that command: every command
// that tl5pack --help lists.
TEST(CommandLine, EveryPackCommandShowsItsOwnExample) {
    const std::string help = tl5test::run_tool("tl5pack", {"--help"}).out;
    std::vector<std::string> commands;
    // If the heading is missing, find gives npos and substr throws, which fails the test. Command
    // names are the lines made up of lower-case letters alone; the heading and indented text are
    // passed over.
    std::istringstream lines(help.substr(help.find("Subcommands:")));
    for (std::string line; std::getline(lines, line);)
        if (std::regex_match(line, std::regex("[a-z]+"))) commands.push_back(line);
    // Without a lower bound, a change in the help layout could leave the list empty and the test
    // would pass with nothing checked.
    EXPECT_GE(commands.size(), 6u) << help;
    for (const std::string& command : commands) {
        const auto r = tl5test::run_tool("tl5pack", {command, "--help"});
        EXPECT_EQ(r.status, 0) << command;
        const std::size_t example = r.out.find("Example:\n");
        ASSERT_NE(example, std::string::npos) << command;
        // The search starts at the example, so a usage line above it does not count; the space
        // after the command demands a whole word.
        EXPECT_NE(r.out.find(std::string("  tl5pack ") + command + " ", example), std::string::npos)
            << command << ":\n"
            << r.out;
    }
}

// A terminal that cannot show the screen is refused with its own advice.
TEST(CommandLine, AnUnknownTerminalIsRefusedWithoutPointingToHelp) {
    // script runs the program on a pseudo-terminal, so its error text arrives in r.out with the
    // rest of the terminal output.
    const auto r = tl5test::run_external(
        {"script", "-qec", "TERM=no-such-terminal " TL5_BUILD_DIR "/tl5ins", "/dev/null"});
    EXPECT_NE(r.out.find("TERM=no-such-terminal: unknown terminal type"), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("--help"), std::string::npos) << r.out;
}

TEST(CommandLine, PathsInMessagesStayOnOneLine) {
    // The path holds a newline and an escape sequence that clears the screen; the message must
    // show them as the visible text \n and \x1B.
    const auto host = tl5test::run_tool("tl5ins", {"--drive", "D:=/no/such\nfolder\x1b[2J"});
    EXPECT_EQ(host.status, 64);
    EXPECT_NE(host.err.find("/no/such\\nfolder\\x1B[2J"), std::string::npos) << host.err;
    EXPECT_EQ(host.err.find('\n'), host.err.size() - 1) << host.err;

    const auto pack = tl5test::run_tool("tl5pack", {"pack", "/no/such\rfile", "/tmp/x"});
    EXPECT_EQ(pack.status, 1);
    EXPECT_NE(pack.err.find("/no/such\\rfile"), std::string::npos) << pack.err;
    // A raw carriage return would let the rest of the message overwrite its start on a terminal.
    EXPECT_EQ(pack.err.find('\r'), std::string::npos) << pack.err;
}

} // namespace
