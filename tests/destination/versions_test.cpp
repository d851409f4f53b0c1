/*
 * Plays key scripts against the two opening questions, which versions to install and whether to
 * copy the optional files, and checks the stored answers and the screens. both_questions asks them
 * in the installer's order on a machine that runs DOS or OS/2, then reports the settings. The
 * running system decides which version is installed anyway and which one is offered as an extra,
 * so expected values and texts depend on it.
 */
#include "console/screen.hpp"
#include "destination/versions.hpp"
#include "driver/settings.hpp"
#include "engine/catalogue.hpp"
#include "machine/drives/drives.hpp"
#include "machine/machine.hpp"
#include "platform/process.hpp"
#include "support/dialog_run.hpp"
#include "support/fork_run.hpp"
#include "support/run_result.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using tl5test::RunResult;

RunResult both_questions(const tl5test::DialogHardware& hw, const std::string& keys) {
    tl5test::TempDir dir;
    return tl5test::run_forked(tl5test::dialog_machine(dir, hw), keys, [] {
        tl5test::start_dialogs();
        ask_versions();
        ask_optional_files();
        // Esc at either question ends the program before this line, which is why such a run has an
        // empty report.
        tl5test::report_settings();
        return 0;
    });
}

// The same keys store different values when the first answer is no: 0 for the DOS version alone, 1
// for the OS/2 version alone. A yes gives 2, both versions, on either system.
struct AnswerCase {
    const char* name;
    std::string keys;
    // versions under DOS and under OS/2, copy_optional
    const char* dos_versions;
    const char* os2_versions;
    const char* copy_optional;
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class VersionAnswers : public ::testing::TestWithParam<std::tuple<AnswerCase, bool, bool>> {};

TEST_P(VersionAnswers, StoreVersionsAndOptional) {
    const auto& [c, os2, mono] = GetParam();
    const RunResult r = both_questions({.os2 = os2, .mono = mono}, c.keys);
    ASSERT_EQ(r.status, 0) << r.describe();
    const auto s = tl5test::reported(r);
    // mono has no part in the expected values: the answers are stored alike on both displays.
    EXPECT_EQ(s.at("versions"), os2 ? c.os2_versions : c.dos_versions);
    EXPECT_EQ(s.at("copy_optional"), c.copy_optional);
}

// Four cases on two systems and two displays make 16 tests. In letters_move_only, 'y' 'n' 'y'
// shifts the choice back and forth until Enter takes Yes, then 'n' Enter takes No, which stores 2
// and 0.
INSTANTIATE_TEST_SUITE_P(
    Table, VersionAnswers,
    ::testing::Combine(::testing::Values(AnswerCase{.name = "enter_enter_is_no_no",
                                                    .keys = "Enter Enter",
                                                    .dos_versions = "0",
                                                    .os2_versions = "1",
                                                    .copy_optional = "0"},
                                         AnswerCase{.name = "yes_yes",
                                                    .keys = "Up Enter Up Enter",
                                                    .dos_versions = "2",
                                                    .os2_versions = "2",
                                                    .copy_optional = "1"},
                                         AnswerCase{.name = "letters_move_only",
                                                    .keys = "'y' 'n' 'y' Enter 'n' Enter",
                                                    .dos_versions = "2",
                                                    .os2_versions = "2",
                                                    .copy_optional = "0"},
                                         AnswerCase{.name = "no_then_yes",
                                                    .keys = "Down Enter 'Y' Enter",
                                                    .dos_versions = "0",
                                                    .os2_versions = "1",
                                                    .copy_optional = "1"}),
                       ::testing::Bool(), ::testing::Bool()),
    [](const auto& info) {
        // gtest needs a unique name for each test, and a case appears four times, so the flags
        // become part of it, as in yes_yes_os2_mono.
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "_os2" : "_dos") +
               (std::get<2>(info.param) ? "_mono" : "_colour");
    });

TEST(Versions, ScreensNameTheSystems) {
    struct Expect {
        bool os2;
        const char* line1;
        const char* line3;
    };
    const Expect cases[] = {
        {.os2 = false,
         .line1 = "In a moment, the DOS version of TelvoraLink/5 will be installed",
         .line3 = "Do you want the OS/2 version to be installed, too?"},
        {.os2 = true,
         .line1 = "In a moment, the OS/2 version of TelvoraLink/5 will be installed",
         .line3 = "Do you want the DOS version to be installed, too?"},
    };
    for (const Expect& e : cases) {
        const RunResult r = both_questions({.os2 = e.os2}, "Enter Enter");
        // A key wait holds the screen as it stood when the program asked for a key, so wait 0
        // shows the first question and wait 1, after one Enter, the second.
        const auto& v = r.key_wait(0);
        EXPECT_EQ(v.text(4, 5, std::string(e.line1).size()), e.line1);
        EXPECT_EQ(v.text(5, 5, 30), "onto your hard or floppy disk.");
        EXPECT_EQ(v.text(7, 15, std::string(e.line3).size()), e.line3);
        EXPECT_EQ(v.attr(4, 5), 0x0B);
        EXPECT_EQ(v.attr(7, 15), 0x0B);
        // The width counts screen cells, not bytes: the arrow fills one cell though it takes three
        // bytes in UTF-8. The mark on No shows what a bare Enter would choose.
        EXPECT_EQ(v.text(12, 38, 3), "►No");
        EXPECT_FALSE(v.cursor_visible);

        const auto& o = r.key_wait(1);
        EXPECT_EQ(o.text(4, 5, 68),
                  "All files needed for normal use will be copied, but to conserve disk");
        EXPECT_EQ(o.text(5, 5, 54), "space, scripts and other non-essential files will not.");
        EXPECT_EQ(o.text(7, 5, 68),
                  "Do you want scripts and other non-essential files to be copied, too?");
        EXPECT_FALSE(o.contains("In a moment")); // the work area was cleared
        EXPECT_EQ(o.text(12, 38, 3), "►No");
        EXPECT_EQ(o.text(0, 0, 1), "╔"); // the frame stays
    }
}

TEST(Versions, EscOnEitherScreenEnds) {
    // The second script stops only after the versions have been answered with yes; even then
    // nothing is reported.
    for (const char* keys : {"Esc", "Up Enter Esc"}) {
        const RunResult r = both_questions({}, keys);
        EXPECT_EQ(r.status, 255) << keys;
        EXPECT_NE(r.out.find(tl5test::THANK_YOU), std::string::npos) << r.out;
        EXPECT_TRUE(r.report.empty());
    }
}

} // namespace
