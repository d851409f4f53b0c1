// Whole runs answered by name through the headless host: the same files as
// the key script a person would type, answers saved from a run and played
// again, and the runs that answers cannot finish.
#include "support/host_run.hpp"
#include "support/sample_machine.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

using namespace tl5test;
namespace fs = std::filesystem;

namespace {

// Presses of Down that lead from the top of the modem list to the Hayes Smartmodem 2400. It has to
// change if entries are added or removed above that one.
constexpr int HAYES_2400 = 19;

// Each key ends in a space, so the next key can be appended directly: downs(2) is "Down Down ".
// With 0 the result is empty.
std::string downs(int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += "Down ";
    return keys;
}

// Every file below a folder, by its path there, with its bytes.
std::map<std::string, std::string> files_below(const std::string& root) {
    std::map<std::string, std::string> out;
    // A missing folder gives an empty map, and two missing folders would compare equal. Callers
    // therefore check that both runs ended with status 0 before they compare.
    if (!fs::exists(root)) return out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        // Keys are relative to the root, so installations in different temporary folders can be
        // compared. Folders are skipped, which means an empty one makes no difference.
        out[fs::relative(e.path(), root).string()] =
            std::string(std::istreambuf_iterator<char>(in), {});
    }
    return out;
}

// A run in a fresh folder; with an earlier installation, C:\TL5 holds one.
RunResult run_in_fresh(std::vector<std::string> args, const std::string& keys, bool earlier) {
    HostRun run;
    run.args = std::move(args);
    run.keys = keys;
    // The folder is held by a shared pointer because callers go on reading the installed files
    // through the result's dir after this function has returned.
    run.dir = std::make_shared<TempDir>();
    if (earlier) {
        // These files have to exist before the run starts, since they are what makes the installer
        // ask the overwrite question. The word "older" in the modem list lets a test see that the
        // file was replaced.
        run.dir->write("work/drive-c/TL5/tl5.cfg", "an earlier installation\r\n");
        run.dir->write("work/drive-c/TL5/tl5.mdm", "an older modem list\r\n");
    }
    return run_host(run);
}

// The overwrite answer is needed only over an earlier installation. In a fresh folder that
// question does not come up, and the unused line must do no harm.
const char* const ANSWERS = "# both versions, a Hayes Smartmodem 2400 on COM2\n"
                            "versions = yes\n"
                            "optional = no\n"
                            "destination = C:\\TL5\n"
                            "overwrite = yes\n"
                            "modem = \"Hayes Smartmodem 2400\"\n"
                            "dialing = tone\n"
                            "port = COM2\n"
                            "colours = A\n"
                            "disks = auto\n";

TEST(AnswersRun, InstallTheSameFilesAsTheKeysWhateverComesBetween) {
    TempDir files;
    const std::string answers = files.write("answers.txt", ANSWERS);
    for (const bool os2 : {false, true})
        for (const bool earlier : {false, true}) {
            SCOPED_TRACE(std::string(os2 ? "OS/2" : "DOS") +
                         (earlier ? ", earlier installation" : ""));
            const std::vector<std::string> system = {"--os", os2 ? "os2" : "dos"};
            // The keys a person types for the same answers; the warning adds two.
            const std::string keys = "Up Enter Enter 'C:\\TL5' Enter " +
                                     std::string(earlier ? "Up Enter " : "") + downs(HAYES_2400) +
                                     "Enter Enter 'COM2' Enter 'a' Enter disk A:2 Enter";
            // The two runs get separate folders with the same starting content, so neither can see
            // what the other installed.
            const RunResult by_keys = run_in_fresh(system, keys, earlier);
            std::vector<std::string> by_name_args = system;
            by_name_args.insert(by_name_args.end(), {"--answers", answers});
            // The key script is empty, so every question in this run has to be met from the
            // answers file.
            const RunResult by_name = run_in_fresh(by_name_args, "", earlier);

            ASSERT_EQ(by_keys.status, 0) << by_keys.describe();
            ASSERT_EQ(by_name.status, 0) << by_name.describe();
            const auto installed = files_below(by_name.dir->path() + "/work/drive-c/TL5");
            // Counted on one side only, since the comparison below carries the number over to the
            // run by keys.
            EXPECT_EQ(installed.size(), 29u) << "28 files and ins_$$$";
            EXPECT_EQ(installed, files_below(by_keys.dir->path() + "/work/drive-c/TL5"));
            EXPECT_EQ(installed.at("tl5.mdm").find("older"), std::string::npos);
            // The same screens, key by key: the installer took one path.
            const auto waits = by_name.key_waits();
            // Must stop the test on a mismatch, because the loop uses the same index for both
            // lists.
            ASSERT_EQ(waits.size(), by_keys.key_waits().size());
            for (std::size_t i = 0; i < waits.size(); ++i) {
                const ScreenShot& a = *waits[i];
                const ScreenShot& b = *by_keys.key_waits()[i];
                EXPECT_EQ(a.cells, b.cells) << i << "\n" << a.dump();
                EXPECT_EQ(a.attrs, b.attrs) << i;
                EXPECT_EQ(a.question, b.question) << i;
                EXPECT_EQ(a.beeps, b.beeps) << i;
            }
            const bool warned = std::any_of(waits.begin(), waits.end(), [](const ScreenShot* w) {
                return w->question == "overwrite" && w->contains("may destroy the contents");
            });
            // Checked in both directions: the warning has to appear over an earlier installation
            // and must not appear without one.
            EXPECT_EQ(warned, earlier);
        }
}

// A run with detours (a refused entry, markers moved back and forth, a port
// that does not exist) saves only the answers that were taken.
TEST(AnswersRun, SavedFromAHeadlessRunAndReplayedByName) {
    TempDir files;
    const std::string saved = files / "saved.txt";
    // The detours cancel out. 'TL5' is refused and 'c:\tl5' taken; 25 times Down and 6 times Up
    // come to entry 19; 't' overrides 'p'. COM5 is rejected, and End, Backspace and '2' turn it
    // into COM2. Down Down Up is one step down, which gives colours B.
    const std::string keys = "Up Down Up Enter Enter 'TL5' Enter 'c:\\tl5' Enter " +
                             downs(HAYES_2400 + 6) + "Up Up Up Up Up Up Enter 'p' 't' Enter " +
                             "'COM5' Enter Down Enter End Backspace '2' Enter " +
                             "Down Down Up Enter disk A:2 Enter";
    const RunResult first = run_in_fresh({"--save-answers", saved}, keys, false);
    ASSERT_EQ(first.status, 0) << first.describe();
    // The destination keeps the case it was typed in, and the refused 'TL5' and COM5 do not
    // appear. There is no overwrite line because this run had no earlier installation to ask
    // about.
    EXPECT_EQ(files.read("saved.txt"), "# Answers saved by tl5ins; replay them with --answers.\n"
                                       "versions = yes\n"
                                       "optional = no\n"
                                       "destination = c:\\tl5\n"
                                       "modem = \"Hayes Smartmodem 2400\"\n"
                                       "dialing = tone\n"
                                       "port = COM2\n"
                                       "invalid-port = new\n"
                                       "colours = B\n"
                                       "disk-2 = 2\n");
    // The replay names COM2 straight away, so it reaches the same files without going through the
    // detours.
    const RunResult again = run_in_fresh({"--answers", saved}, "", false);
    ASSERT_EQ(again.status, 0) << again.describe();
    EXPECT_EQ(files_below(again.dir->path() + "/work/drive-c/TL5"),
              files_below(first.dir->path() + "/work/drive-c/TL5"));
}

// What stops a headless run that answers cannot finish: status 65 and one
// line; and the key script before, after and among the answers.
TEST(AnswersRun, KeysAndAnswersTogetherAndWhatStopsThem) {
    TempDir files;
    const std::string all = files.write("all.txt", ANSWERS);
    const std::string some = files.write("some.txt", "versions = yes\noptional = no\n"
                                                     "destination = C:\\TL5\n"
                                                     "dialing = tone\nport = MODEM\n"
                                                     "invalid-port = new\n");
    // The second case supplies the missing modem by keys, so the run gets as far as the bad port.
    // In the last one a single Down picks the entry below the top, and the keys win over the modem
    // named in the file for that question.
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string keys;
        int status;
        std::string says; // the line on standard error, or the modem installed
    } cases[] = {
        {"a question the file leaves out",
         {"--answers", some},
         "",
         65,
         "tl5ins: the program asks modem, which " + some + " does not answer\n"},
        {"an answer the program refuses",
         {"--answers", some},
         "wait 'Select the modem' " + downs(HAYES_2400) + "Enter",
         65,
         "tl5ins: " + some + ":5: port = MODEM was refused: the program asks port again\n"},
        {"a wait that nothing meets",
         {},
         "wait 'Select the baud rate'",
         65,
         "tl5ins: the key script waits for \"Select the baud rate\", which is not on the screen\n"},
        {"keys before the answers take the first questions",
         {"--answers", all},
         "Enter Enter",
         0,
         "Hayes Smartmodem 2400"},
        {"keys after a wait answer one question among the answers",
         {"--answers", all},
         "wait 'Select the modem' Down Enter",
         0,
         "Anchor 2400, 2400i"},
    };
    for (const auto& c : cases) {
        const RunResult r = run_in_fresh(c.args, c.keys, false);
        EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.describe();
        if (c.status == 0) {
            // A finished run has no complaint to compare, so the modem recorded in ins_$$$ tells
            // whether the keys or the file answered.
            EXPECT_NE(r.dir->read("work/drive-c/TL5/ins_$$$").find(c.says), std::string::npos)
                << c.what;
            continue;
        }
        // The line that says why, then the summary.
        EXPECT_EQ(r.err.find(c.says), 0u) << c.what << "\n" << r.err;
        // The leading line break makes sure the summary starts a line of its own after the reason.
        // Only the cases with status 65 get this far.
        EXPECT_NE(r.err.find("\ntl5ins: status 65: "), std::string::npos) << r.err;
    }
}

} // namespace
