// The ANSI text of a recording's events: what changed, in its colours, and
// the cursor.
#include "frontend/asciicast.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using machine::Screen;

TEST(ScreenChanges, AFirstEventDrawsAllAndLaterOnesWhatChanged) {
    Screen s;
    s.put(0, 0, {0xC9, 0x1E});   // yellow on blue: BIOS 14 is bright 3 in ANSI
    s.put(0, 1, {'x', 0x9C});    // bright red on blue, blinking
    s.put(24, 79, {0x00, 0x07}); // 00h shows as a blank
    s.cursor_row = 2;
    s.cursor_col = 5;
    const std::string all = frontend::screen_changes(nullptr, s);
    EXPECT_EQ(
        all.rfind("\x1b[0m\x1b[2J\x1b[1;1H\x1b[0;93;44m\u2554\x1b[0;91;44;5mx\x1b[0;37;40m ", 0),
        0u)
        << all;
    EXPECT_NE(all.find("\x1b[25;1H"), std::string::npos);
    EXPECT_EQ(all.substr(all.size() - 16), "\x1b[0m\x1b[3;6H\x1b[?25h");

    Screen t = s;
    EXPECT_EQ(frontend::screen_changes(&s, t), "") << "nothing changed";
    t.put(7, 10, {'a', 0x07});
    t.put(7, 12, {'b', 0x70});
    EXPECT_EQ(frontend::screen_changes(&s, t),
              "\x1b[8;11H\x1b[0;37;40ma \x1b[0;30;47mb\x1b[0m\x1b[3;6H\x1b[?25h")
        << "from the first change of a row to its last";
    Screen hidden = t;
    hidden.cursor_type.attr = 0xFFFF;
    EXPECT_EQ(frontend::screen_changes(&t, hidden), "\x1b[0m\x1b[3;6H\x1b[?25l");
}

TEST(ScreenChanges, EventTextIsAJsonString) {
    EXPECT_EQ(frontend::json_string_text("\x1b[0m\"a\\b\"\n\u2554"),
              "\\u001b[0m\\\"a\\\\b\\\"\\u000a\u2554");
}

} // namespace
