// Every key wait of a run names the question it answers, in the screen log:
// whole runs through the headless host, one per path through the dialogs.
#include "support/host_run.hpp"
#include "support/sample_machine.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tl5test;

namespace {

// Builds key-script text for n presses of Down. Each press keeps its trailing space, so the next
// key name can be appended directly: downs(2) + "Enter" gives "Down Down Enter". Zero gives an
// empty string.
std::string downs(int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += "Down ";
    return keys;
}

// The questions in the order asked: the names of the key waits, each run of
// waits with one name counted once.
std::vector<std::string> asked(const RunResult& r) {
    // Comparing with the last kept name alone merges neighbouring waits but keeps a question that
    // comes back later: port, invalid-port, port stays three entries.
    std::vector<std::string> names;
    for (const ScreenShot* wait : r.key_waits())
        if (names.empty() || names.back() != *wait->question) names.push_back(*wait->question);
    return names;
}

// Counts of Down presses in the modem list, passed to downs(), so they hold only for the list's
// present order and starting row. The entry at 57 leads to the extra "baud" question; the one at
// 19 goes straight to "dialing".
constexpr int HAYES_2400 = 19;
constexpr int OTHER_HAYES = 57;

TEST(QuestionNames, EachDialogNamesItsKeyWaits) {
    // The cases use designated initializers, which must follow this member order; a flag left out
    // stays false.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string keys;
        std::vector<std::string> asked;
        bool earlier_installation = false; // C:\TL5 holds TL5.CFG
        bool blank_disk = false;           // a third, blank disk in A:
    } cases[] = {
        {.what = "the typical DOS run",
         .args = {},
         .keys = "Up Enter Enter Enter " + downs(HAYES_2400) +
                 "Enter Enter 'COM2' Enter Enter disk A:2 Enter",
         .asked = {"versions", "optional", "destination", "modem", "dialing", "port", "colours",
                   "disk-2"}},
        {.what = "an open rate, a port that is refused, then another",
         .args = {"--os", "os2", "--com", "COM1"},
         .keys = "Enter Enter Enter " + downs(OTHER_HAYES) +
                 "Enter Enter Enter 'COM5' Enter Down Enter '1' Enter Esc",
         .asked = {"versions", "optional", "destination", "modem", "baud", "dialing", "port",
                   "invalid-port", "port", "colours"}},
        {.what = "an earlier installation",
         .args = {},
         .keys = "Enter Enter Enter Esc",
         .asked = {"versions", "optional", "destination", "overwrite"},
         .earlier_installation = true},
        {.what = "the destination on the source drive",
         .args = {},
         .keys = "Enter Enter 'a:\\tl5' Enter " + downs(HAYES_2400) +
                 "Enter Enter '2' Enter Enter disk A:3 Esc",
         .asked = {"versions", "optional", "destination", "modem", "dialing", "port", "colours",
                   "destination-disk"},
         .blank_disk = true},
        {.what = "the command processor asks for the batch file's disk",
         .args = {},
         .keys = "Up Enter Enter Enter " + downs(HAYES_2400) +
                 "Enter Enter 'COM2' Enter Enter disk A:none Esc disk A:1 Enter",
         .asked = {"versions", "optional", "destination", "modem", "dialing", "port", "colours",
                   "disk-2", "batch-disk"}},
    };
    for (const Case& c : cases) {
        HostRun run;
        run.args = c.args;
        run.keys = c.keys;
        // The directory is made before the run so that files can be put in it first; a new one for
        // each case keeps an installation from reaching the next.
        run.dir = std::make_shared<TempDir>();
        if (c.earlier_installation) run.dir->write("work/drive-c/TL5/TL5.CFG", "earlier\r\n");
        if (c.blank_disk) {
            // The blank disk is an empty directory, given last so that the script's "disk A:3"
            // selects it after the two sample disks.
            const auto disks = copy_sample_set(*run.dir, "disks", SampleSet::High);
            run.dir->mkdir("blank");
            for (const std::string& disk : {disks[0], disks[1], run.dir->path() + "/blank"})
                run.args.insert(run.args.end(), {"--disk", "A:=" + disk + ",format=1.2M"});
        }
        const RunResult r = run_host(run);
        // Only the order of questions is compared, not the exit status, because several scripts
        // leave with Esc.
        EXPECT_EQ(asked(r), c.asked) << c.what << "\n" << r.describe();
    }
}

} // namespace
