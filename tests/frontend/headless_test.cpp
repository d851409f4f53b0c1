/*
 * Checks the front end that plays a key script in place of a user. A machine gets the front end
 * attached, and each read with an empty keyboard buffer then logs the screen, carries out the
 * script's disk changes and returns its next key. The tests read the log folder back to see which
 * events were recorded and in what order.
 */
#include "frontend/headless.hpp"
#include "frontend/terminal.hpp"
#include "machine/drives/drives.hpp"
#include "machine/machine.hpp"
#include "support/screen_shot.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <functional>

using frontend::HeadlessFrontEnd;
using frontend::parse_key_script;

namespace {

// A: holds two disks and C: is fixed, while B: does not exist; the refusal test depends on all
// three facts. The folders live as long as the fixture, so they outlast the machine each test
// builds from cfg.
class Headless : public testing::Test {
  protected:
    Headless() {
        cfg.drives.push_back(machine::removable_drive(
            'A', {machine::disk(dir.mkdir("d1"), 368640), machine::disk(dir.mkdir("d2"), 368640)}));
        cfg.drives.push_back(machine::fixed_drive('C', dir.mkdir("c")));
    }
    tl5test::TempDir dir;
    machine::MachineConfig cfg;
};

TEST_F(Headless, EachWaitLogsTheScreenThenTypesOneKeyAfterAnyDiskChanges) {
    machine::Machine m(cfg);
    frontend::ScreenLog log(dir / "log");
    HeadlessFrontEnd front(parse_key_script("disk A:2 'x' disk A:none Enter"), m.drives, &log,
                           nullptr);
    // The front end needs the machine's drives to be built, so it can be attached only afterwards.
    m.frontend = &front;

    m.screen.put(0, 0, {'1', 0x07});
    EXPECT_EQ(m.read_key(), (machine::KeyStroke{'x', 0x2D}));
    // Scripts number disks from 1 and the drives from 0, so "disk A:2" shows up as index 1; "none"
    // shows up as -1.
    EXPECT_EQ(m.drives.inserted('A'), 1);
    m.screen.put(0, 0, {'2', 0x07});
    // Sounded between the two waits, so it has to be counted on the second screen.
    m.beep();
    EXPECT_EQ(m.read_key(), (machine::KeyStroke{0x0D, 0x1C}));
    EXPECT_EQ(m.drives.inserted('A'), -1);
    EXPECT_EQ(front.items_left(), 0u);

    try {
        // The screen is logged before the script is found to be empty, which is why two keys leave
        // three screens.
        m.read_key();
        FAIL() << "an exhausted script must end the host";
    } catch (const machine::HostExit& e) {
        EXPECT_EQ(e.status, 65);
    }
    const auto screens = tl5test::read_screen_log(dir / "log");
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_EQ(screens[0].text(0, 0, 1), "1");
    EXPECT_EQ(screens[1].text(0, 0, 1), "2");
    EXPECT_EQ(screens[1].beeps, 1u);
    for (const auto& s : screens) EXPECT_EQ(s.event, "key-wait");
}

TEST_F(Headless, QueuedKeysAreTakenWithoutAWait) {
    machine::Machine m(cfg);
    frontend::ScreenLog log(dir / "log");
    HeadlessFrontEnd front({}, m.drives, &log, nullptr);
    m.frontend = &front;
    m.keyboard.push({'a', 0x1E});
    EXPECT_EQ(m.read_key().ch, 'a');
    EXPECT_TRUE(tl5test::read_screen_log(dir / "log").empty());
}

// A disk the drives lack makes the whole script bad, found before the first
// key wait and, on the terminal, before the terminal is taken.
TEST_F(Headless, BothFrontEndsRefuseADiskTheDrivesLackAtTheStart) {
    machine::Machine m(cfg);
    const struct {
        const char* script;
        const char* says;
    } cases[] = {
        {"Enter disk A:3", "'disk A:3': drive A: has 2 disks"},
        {"disk C:1 Enter", "'disk C:1': there is no removable drive C:"}, // a fixed drive
        {"disk B:none", "'disk B:none': there is no removable drive B:"},
    };
    // Each entry only constructs a front end and drops it, so an error can come from nothing but
    // the constructor's check of the script.
    const std::function<void(std::vector<frontend::ScriptItem>)> front_ends[] = {
        [&](auto script) { HeadlessFrontEnd(std::move(script), m.drives, nullptr, nullptr); },
        [&](auto script) {
            frontend::TerminalFrontEnd(std::move(script), m.drives, nullptr, nullptr, false);
        },
    };
    for (const auto& c : cases)
        for (const auto& make : front_ends) {
            try {
                make(parse_key_script(c.script));
                // Reached only when nothing was thrown. The failure is not fatal, so the remaining
                // scripts and front ends are still tried.
                ADD_FAILURE() << c.script << " was taken";
            } catch (const frontend::KeyScriptError& e) {
                EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            }
        }
    EXPECT_EQ(m.drives.inserted('A'), 0) << "nothing was played";
}

TEST_F(Headless, ConsoleOutputIsCopiedAndExitsAreLogged) {
    machine::Machine m(cfg);
    frontend::ScreenLog log(dir / "log");
    std::FILE* out = std::fopen((dir / "out").c_str(), "w+b");
    ASSERT_NE(out, nullptr);
    HeadlessFrontEnd front({}, m.drives, &log, out);
    // The length is passed separately: 20 counts the 19 visible characters and the newline.
    front.console_output(m, "Error 121:A:tl5.mdm\n", 20);
    front.program_exited(m, 255);
    // The test opened the file and closes it itself; closing also flushes the buffered text, which
    // the read below needs.
    std::fclose(out);
    EXPECT_EQ(dir.read("out"), "Error 121:A:tl5.mdm\n");
    const auto screens = tl5test::read_screen_log(dir / "log");
    // Just the exit is logged: console output goes to the file and adds no screen.
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].event, "exit");
    EXPECT_EQ(screens[0].status, 255);
}

} // namespace
