// Code page 437's graphics for a terminal whose locale is not UTF-8 (the
// tests run in the C locale).
#include "frontend/line_drawing.hpp"

#include <gtest/gtest.h>

namespace {

TEST(LineDrawing, BoxesTakeTheTerminalsSetAndTheRestIsAscii) {
    EXPECT_EQ(frontend::acs_letter(U'╔'), 'l');
    EXPECT_EQ(frontend::acs_letter(U'┐'), 'k');
    EXPECT_EQ(frontend::acs_letter(U'╟'), 't');
    EXPECT_EQ(frontend::acs_letter(U'▒'), 'a');
    EXPECT_EQ(frontend::acs_letter(U'►'), '+');
    EXPECT_EQ(frontend::acs_letter(U'é'), 0);
    EXPECT_EQ(frontend::acs_letter(U'A'), 0);

    const frontend::LineDrawingSet vt100{"\x1b(0", "\x1b(B", "``aaffggjjkkllmmnnqqttuuvvwwxx"};
    EXPECT_EQ(frontend::narrow_text("╔═╗ ║x║\n►é", vt100),
              "\x1b(0lqk\x1b(B \x1b(0x\x1b(Bx\x1b(0x\x1b(B\n>?")
        << "the arrow is not in this terminal's set: its ASCII stand-in";
    EXPECT_EQ(frontend::narrow_text("╔═╗ ├┤ ░", {}), "+-+ ++ #") << "a terminal without the set";
}

} // namespace
