#include "frontend/headless.hpp"
#include "machine/drives/drives.hpp"
#include "machine/machine.hpp"
#include "support/screen_shot.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

using frontend::HeadlessFrontEnd;
using frontend::parse_key_script;

namespace {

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
    HeadlessFrontEnd front(parse_key_script("disk A:2 'x' disk A:none Enter"), &log, nullptr);
    m.frontend = &front;

    m.screen.put(0, 0, {'1', 0x07});
    EXPECT_EQ(m.read_key(), (machine::KeyStroke{'x', 0x2D}));
    EXPECT_EQ(m.drives.inserted('A'), 1);
    m.screen.put(0, 0, {'2', 0x07});
    m.beep();
    EXPECT_EQ(m.read_key(), (machine::KeyStroke{0x0D, 0x1C}));
    EXPECT_EQ(m.drives.inserted('A'), -1);
    EXPECT_EQ(front.items_left(), 0u);

    try {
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
    HeadlessFrontEnd front({}, &log, nullptr);
    m.frontend = &front;
    m.keyboard.push({'a', 0x1E});
    EXPECT_EQ(m.read_key().ch, 'a');
    EXPECT_TRUE(tl5test::read_screen_log(dir / "log").empty());
}

TEST_F(Headless, ADiskTheDriveLacksEndsTheHostWith64) {
    machine::Machine m(cfg);
    HeadlessFrontEnd front(parse_key_script("disk A:3 Enter"), nullptr, nullptr);
    m.frontend = &front;
    try {
        m.read_key();
        FAIL();
    } catch (const machine::HostExit& e) {
        EXPECT_EQ(e.status, 64);
    }
}

TEST_F(Headless, ConsoleOutputIsCopiedAndExitsAreLogged) {
    machine::Machine m(cfg);
    frontend::ScreenLog log(dir / "log");
    std::FILE* out = std::fopen((dir / "out").c_str(), "w+b");
    ASSERT_NE(out, nullptr);
    HeadlessFrontEnd front({}, &log, out);
    front.console_output(m, "Error 121:A:tl5.mdm\n", 20);
    front.program_exited(m, 255);
    std::fclose(out);
    EXPECT_EQ(dir.read("out"), "Error 121:A:tl5.mdm\n");
    const auto screens = tl5test::read_screen_log(dir / "log");
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].event, "exit");
    EXPECT_EQ(screens[0].status, 255);
}

} // namespace
