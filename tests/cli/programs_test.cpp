// The programs share one command line: --help, --version, the usage
// status and the one-line usage error.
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
        // regex_match has to cover the whole output, so a second line or a missing line end fails.
        EXPECT_TRUE(std::regex_match(
            r.out, std::regex(std::string(program) + " [0-9]+\\.[0-9]+\\.[0-9]+\n")))
            << r.out;
        EXPECT_EQ(r.err, "");
    }
}

// Every program must document the same parts, among them status 64, which the unknown option test
// below expects.
TEST(CommandLine, HelpFitsEightyColumnsAndNamesTheStatuses) {
    for (const char* program : PROGRAMS) {
        const auto r = tl5test::run_tool(program, {"--help"});
        EXPECT_EQ(r.status, 0) << program << r.err;
        EXPECT_NE(r.out.find(std::string("Usage: ") + program), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Exit status:"), std::string::npos) << program;
        EXPECT_NE(r.out.find("  64 "), std::string::npos) << program;
        EXPECT_NE(r.out.find("Example:"), std::string::npos) << program;
        std::istringstream lines(r.out);
        // getline drops the line end, so the 80 counts only the line itself.
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(line.size(), 80u) << program << ": " << line;
    }
}

TEST(CommandLine, HostHelpTeachesTheKeysAndPointsToTheDocs) {
    const auto r = tl5test::run_tool("tl5ins", {"--help"});
    for (const char* text : {"Ctrl+F4", "F12", "docs/host.md", "  65 ", "  66 ", "  70 ", "255"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text;
}

TEST(CommandLine, UnknownOptionIsOneLineAndStatus64) {
    for (const char* program : PROGRAMS) {
        const auto r = tl5test::run_tool(program, {"--no-such-option"});
        EXPECT_EQ(r.status, 64) << program;
        EXPECT_EQ(r.out, "") << program;
        // rfind from position 0 can match only at the start, so 0 means that the message begins
        // with the program's name.
        EXPECT_EQ(r.err.rfind(std::string(program) + ": ", 0), 0u) << r.err;
        // The first line end must also be the last character, which makes the message exactly one
        // line. Empty output would pass here, as npos equals 0 - 1, but the prefix check above
        // rejects it.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
}

TEST(CommandLine, PathsInMessagesStayOnOneLine) {
    // The path holds a real line end and an ESC; both must come back as visible escapes, or the
    // message would break into two lines.
    const auto host = tl5test::run_tool("tl5ins", {"--drive", "D:=/no/such\nfolder\x1b[2J"});
    EXPECT_EQ(host.status, 64);
    EXPECT_NE(host.err.find("/no/such\\nfolder\\x1B[2J"), std::string::npos) << host.err;
    EXPECT_EQ(host.err.find('\n'), host.err.size() - 1) << host.err;

    const auto pack = tl5test::run_tool("tl5pack", {"pack", "/no/such\rfile", "/tmp/x"});
    // The command line itself is well formed here and the work fails, hence 1 and not the usage
    // status 64.
    EXPECT_EQ(pack.status, 1);
    EXPECT_NE(pack.err.find("/no/such\\rfile"), std::string::npos) << pack.err;
    // Finding the escaped form is not enough; the raw CR must be gone too.
    EXPECT_EQ(pack.err.find('\r'), std::string::npos) << pack.err;
}

} // namespace
