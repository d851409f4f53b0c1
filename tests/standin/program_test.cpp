// The built stand-in, run as the installed program would be.
#include "support/temp_dir.hpp"
#include "support/tool_run.hpp"

#include <gtest/gtest.h>

namespace {

using Outcome = tl5test::ToolRun;

// dir is the working directory of the run, which is where the program looks for ins_$$$.
Outcome run_standin(const std::string& dir, const std::vector<std::string>& args) {
    return tl5test::run_tool("tl5prog", args, dir);
}

const char GOOD[] = "COM2\r\n0\r\nHayes Smartmodem 2400\r\n2400\r\nT\r\nF\r\nmono\r\n";

TEST(StandinProgram, SaysWhatItSetsUpAndEndsWithZero) {
    tl5test::TempDir dir;
    dir.write("ins_$$$", GOOD);
    const Outcome o = run_standin(dir.path(), {"setport COM2"});
    // Searching backwards from position 0 can match only at the start, so nothing may be printed
    // before the screen is cleared.
    EXPECT_EQ(o.status, 0) << o.err;
    // Its own screen, drawn for a DOS console; no keyboard, so no wait.
    EXPECT_EQ(o.out.rfind("\x1b[0;37;40m\x1b[2J", 0), 0u) << o.out;
    EXPECT_NE(o.out.find("Hayes Smartmodem 2400"), std::string::npos);
    EXPECT_NE(o.out.find("\xC9\xCD"), std::string::npos) << "code page 437 frame";
    EXPECT_EQ(o.out.find("Press any key"), std::string::npos);
}

// The cases share one directory and depend on their order: the first needs it empty, and the later
// ones use the file written after it.
TEST(StandinProgram, RefusesWhatItCannotSetUp) {
    tl5test::TempDir dir;
    const Outcome missing = run_standin(dir.path(), {"setport COM2"});
    EXPECT_NE(missing.status, 0);
    EXPECT_NE(missing.err.find("no settings file ins_$$$"), std::string::npos) << missing.err;

    dir.write("ins_$$$", GOOD);
    const Outcome other_port = run_standin(dir.path(), {"setport COM1"});
    EXPECT_NE(other_port.status, 0);
    // The message names the port from the file, COM2, not the COM1 that was asked for.
    EXPECT_NE(other_port.err.find("port COM2"), std::string::npos) << other_port.err;

    const Outcome no_argument = run_standin(dir.path(), {});
    EXPECT_NE(no_argument.status, 0);
    EXPECT_EQ(no_argument.status, 64);
    EXPECT_NE(no_argument.err.find("COMMAND is required"), std::string::npos) << no_argument.err;

    dir.write("ins_$$$", "COM2\r\n0\r\nm\r\n2400\r\nX\r\nF\r\nmono\r\n");
    const Outcome malformed = run_standin(dir.path(), {"setport COM2"});
    EXPECT_NE(malformed.status, 0);
    EXPECT_NE(malformed.err.find("line 5"), std::string::npos) << malformed.err;
    // Empty output shows that the settings are checked before anything is drawn.
    EXPECT_EQ(malformed.out, "");
}

} // namespace
