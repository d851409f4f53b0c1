// Whole installations through the host program: what the answers to the
// first questions and the colour scheme do to the installed files.
#include "support/host_run.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tl5test::RunResult;

// Trailing line ends are stripped first, so a file that closes with a newline gives its last line
// of text and not an empty string. With a single line rfind returns npos, and npos + 1 wraps to 0,
// which yields the whole text.
std::string last_line(const std::string& text) {
    std::string t = text;
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
    return t.substr(t.rfind('\n') + 1);
}

// present and absent are file names under C:\TL5; colours is the word mono on a monochrome display
// and eleven numbers otherwise.
struct InstallCase {
    const char* name;
    std::vector<std::string> args;
    std::string keys;
    std::vector<std::string> present;
    std::vector<std::string> absent;
    const char* colours; // the settings file's last line
};

void PrintTo(const InstallCase& c, std::ostream* os) {
    *os << c.name;
}

class Installations : public ::testing::TestWithParam<InstallCase> {};

TEST_P(Installations, AnswersShapeTheInstallation) {
    const InstallCase& c = GetParam();
    tl5test::HostRun run;
    run.args = c.args;
    run.keys = c.keys;
    const RunResult r = tl5test::run_host(run);
    ASSERT_EQ(r.status, 0) << r.describe();
    // Without a --drive argument, drive C: lies in work/drive-c of the run's own directory, which
    // is reached through r.
    const tl5test::TempDir& dir = *r.dir;
    for (const std::string& f : c.present) EXPECT_TRUE(dir.exists("work/drive-c/TL5/" + f)) << f;
    for (const std::string& f : c.absent) EXPECT_FALSE(dir.exists("work/drive-c/TL5/" + f)) << f;
    EXPECT_EQ(last_line(dir.read("work/drive-c/TL5/ins_$$$")), c.colours);
}

// The leading space keeps the first Enter apart from the step it is appended to.
const std::string REST = " Enter Enter Enter"; // modem, dialing method, port

// The keys follow the order of the questions: versions, optional files, destination, the three of
// REST, then the scheme. In dos_both_optional_scheme_d, Up Enter takes both versions, 'y' Enter
// the optional files, the next Enter the offered destination, and 'd' Enter the scheme. Down in
// the OS/2 case goes from the first scheme to the second. The mono case has no key for a scheme,
// so a question there would find the script used up.
INSTANTIATE_TEST_SUITE_P(
    Table, Installations,
    ::testing::Values(InstallCase{"dos_defaults",
                                  {},
                                  "Enter Enter Enter" + REST + " Enter",
                                  {"tl5dos.exe", "tl5.cfg"},
                                  {"tl5os2.exe", "macros.doc"},
                                  "14,11,15,5,0,11,14,0,11,14,7"},
                      InstallCase{"dos_both_optional_scheme_d",
                                  {},
                                  "Up Enter 'y' Enter Enter" + REST + " 'd' Enter disk A:2 Enter",
                                  {"tl5dos.exe", "tl5os2.exe", "macros.doc"},
                                  {},
                                  "15,7,15,0,0,7,15,0,7,15,0"},
                      InstallCase{"os2_defaults_scheme_b",
                                  {"--os", "os2"},
                                  "Enter Enter Enter" + REST + " Down Enter disk A:2 Enter",
                                  {"tl5os2.exe"},
                                  {"tl5dos.exe", "macros.doc"},
                                  "14,11,15,3,1,11,14,1,11,14,3"},
                      InstallCase{"mono_skips_the_colours",
                                  {"--display", "mono"},
                                  "Enter Enter Enter" + REST,
                                  {"tl5dos.exe"},
                                  {"tl5os2.exe"},
                                  "mono"}),
    [](const auto& info) { return std::string(info.param.name); });

// NO_COLOR is about how a terminal draws: a headless run still has a colour
// display and asks for the scheme.
TEST(ColourScenarios, NoColorKeepsTheColourQuestion) {
    tl5test::HostRun run;
    run.env = {{"NO_COLOR", "1"}};
    // Only the DOS version is chosen here, yet the script changes to disk 2, which dos_defaults
    // does without; the step comes with choosing another scheme than the offered one.
    run.keys = "Enter Enter Enter" + REST + " 'd' Enter disk A:2 Enter";
    const RunResult r = tl5test::run_host(run);
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(last_line(r.dir->read("work/drive-c/TL5/ins_$$$")), "15,7,15,0,0,7,15,0,7,15,0");
}

TEST(SpaceScenarios, ShortDriveRemovesTheNewDirectory) {
    tl5test::TempDir c;
    c.mkdir("drive-c");
    // The DOS version needs 793520 bytes, and with 512000 free that leaves 281520 missing. The
    // three Enters go as far as the destination, after which the check runs.
    const RunResult r = tl5test::run_host({"--drive", "C:=" + (c / "drive-c") + ",free=512000"},
                                          "Enter Enter Enter");
    EXPECT_EQ(r.status, 255) << r.describe();
    EXPECT_NE(r.out.find("Insufficient disk space.  Approximately 281520 bytes short"),
              std::string::npos)
        << r.out;
    EXPECT_FALSE(c.exists("drive-c/TL5"));
}

struct FreeCase {
    const char* name;
    const char* keys; // versions, optional files, destination
    const char* free;
    const char* shortfall; // nullptr: the check passes
};

// How a case is named in test names and messages.
void PrintTo(const FreeCase& c, std::ostream* os) {
    *os << c.name;
}

class FreeSpaceOption : public ::testing::TestWithParam<FreeCase> {};

// The keys stop after the destination, so the exit status tells the outcomes apart: 65 means the
// installer went on and found no key, 255 that it ended itself.
TEST_P(FreeSpaceOption, DecidesTheCheckToTheByte) {
    const FreeCase& f = GetParam();
    tl5test::TempDir c;
    c.mkdir("drive-c");
    const RunResult r =
        tl5test::run_host({"--drive", "C:=" + (c / "drive-c") + ",free=" + f.free}, f.keys);
    if (f.shortfall == nullptr) {
        // The space check passed: the script runs out at the modem list.
        EXPECT_EQ(r.status, 65) << r.describe();
        EXPECT_TRUE(r.last_key_wait().contains("Select the modem")) << r.describe();
        EXPECT_TRUE(c.exists("drive-c/TL5"));
    } else {
        EXPECT_EQ(r.status, 255) << r.describe();
        EXPECT_NE(r.out.find(std::string("Insufficient disk space.  Approximately ") + f.shortfall +
                             " bytes short\n"),
                  std::string::npos)
            << r.out;
        EXPECT_FALSE(c.exists("drive-c/TL5"));
    }
}

// The limits are 793520 bytes for the DOS version alone and 1514621 for both with the optional
// files. Free space equal to the need passes; a single byte less is refused.
INSTANTIATE_TEST_SUITE_P(
    Figures, FreeSpaceOption,
    ::testing::Values(FreeCase{"DosAloneShort", "Enter Enter Enter", "792520", "1000"},
                      FreeCase{"DosAloneExact", "Enter Enter Enter", "793520", nullptr},
                      FreeCase{"BothAndOptionalShort", "Up Enter Up Enter Enter", "1514620", "1"},
                      FreeCase{"BothAndOptionalExact", "Up Enter Up Enter Enter", "1514621",
                               nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpaceScenarios, EarlierInstallationCountsAndStays) {
    // 792,064 free and a 456-byte configuration file to be overwritten leave
    // the DOS version alone 1,000 bytes short.
    tl5test::TempDir c;
    // The name is in capitals here while the installer writes tl5.cfg; the 456 bytes count only if
    // the two are matched regardless of case.
    c.write("drive-c/TL5/TL5.CFG", std::string(456, 'c'));
    // The closing Up Enter answers one more question, which comes up when the destination already
    // holds an installation.
    const RunResult r = tl5test::run_host({"--drive", "C:=" + (c / "drive-c") + ",free=792064"},
                                          "Enter Enter Enter Up Enter");
    EXPECT_EQ(r.status, 255) << r.describe();
    EXPECT_NE(r.out.find("Insufficient disk space.  Approximately 1000 bytes short"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(c.read("drive-c/TL5/TL5.CFG"), std::string(456, 'c'));
}

TEST(SpaceScenarios, ReinstallOverEarlierInstallationOnAlmostFullDrive) {
    // The files being replaced give their space back as they are rewritten,
    // so 1,000 free bytes and the earlier installation suffice.
    const RunResult first = tl5test::run_host({}, "Enter Enter Enter" + REST + " Enter");
    ASSERT_EQ(first.status, 0) << first.describe();
    const std::string before = first.dir->read("work/drive-c/TL5/tl5dos.exe");
    // Same size, different content: the space the old file gives back is unchanged, while the
    // comparison at the end can tell that the file was really written again.
    first.dir->write("work/drive-c/TL5/tl5dos.exe", std::string(before.size(), 'x'));
    tl5test::HostRun again;
    // The second run takes over the first one's directory and so finds the installed files;
    // --drive maps C: onto the same place and sets the free space.
    again.dir = first.dir;
    again.args = {"--drive", "C:=" + (*first.dir / "work/drive-c") + ",free=1000"};
    again.keys = "Enter Enter Enter Up Enter" + REST + " Enter";
    const RunResult r = tl5test::run_host(again);
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(r.dir->read("work/drive-c/TL5/tl5dos.exe"), before);
}

} // namespace
