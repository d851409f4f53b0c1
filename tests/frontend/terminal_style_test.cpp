/*
 * Pins down how style_for turns a screen attribute byte and a terminal's capabilities into a
 * CellStyle. In the byte, bits 0 to 3 are the foreground, bits 4 to 6 the background and bit 7 the
 * blink. The cases run from sixteen colours through eight to none, where bold, underline, reverse
 * and hidden must carry what colour cannot. Each test passes its own TerminalCaps, so none depends
 * on another.
 */
#include "frontend/terminal_style.hpp"

#include <gtest/gtest.h>

using frontend::CellStyle;
using frontend::style_for;
using frontend::TerminalCaps;

namespace {

TEST(TerminalStyle, RedAndBlueSwapBetweenBiosAndCurses) {
    // BIOS keeps blue in bit 0 and red in bit 2, curses the reverse; green and brightness stay
    // put, so 3 (011) becomes 6 (110).
    const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int bios = 0; bios < 16; ++bios) EXPECT_EQ(frontend::curses_colour(bios), expected[bios]);
}

TEST(TerminalStyle, SixteenColoursGiveEveryAttributeItsOwnPair) {
    const TerminalCaps caps{.colour = true, .sixteen = true};
    std::set<short> pairs;
    // Sixteen foregrounds times eight backgrounds; 127 is the end because bit 7 changes the blink
    // and not the pair.
    for (int a = 0; a < 128; ++a) {
        const CellStyle s = style_for(static_cast<std::uint8_t>(a), caps);
        EXPECT_FALSE(s.bold);
        EXPECT_GE(s.pair, 1);
        EXPECT_LE(s.pair, frontend::colour_pair_count(caps));
        pairs.insert(s.pair);
    }
    EXPECT_EQ(pairs.size(), 128u);
    EXPECT_TRUE(style_for(0x8E, caps).blink);
    EXPECT_EQ(style_for(0x8E, caps).pair, style_for(0x0E, caps).pair);
}

TEST(TerminalStyle, EightColoursShowBrightAsBold) {
    const TerminalCaps caps{.colour = true, .sixteen = false};
    const CellStyle yellow = style_for(0x0E, caps);
    const CellStyle brown = style_for(0x06, caps);
    EXPECT_TRUE(yellow.bold);
    EXPECT_FALSE(brown.bold);
    // The two attributes differ in bit 3 alone, which bold carries here, so they can share a pair.
    EXPECT_EQ(yellow.pair, brown.pair);
    EXPECT_LE(style_for(0x7F, caps).pair, frontend::colour_pair_count(caps));
}

TEST(TerminalStyle, MonochromeAsAMonochromeAdapter) {
    const TerminalCaps mono{.mono_display = true};
    EXPECT_TRUE(style_for(0x00, mono).hidden);
    EXPECT_TRUE(style_for(0x0F, mono).bold);
    EXPECT_FALSE(style_for(0x0F, mono).hidden);
    EXPECT_TRUE(style_for(0x70, mono).reverse);
    EXPECT_TRUE(style_for(0x01, mono).underline);
    EXPECT_EQ(style_for(0x07, mono), CellStyle{});
    EXPECT_EQ(style_for(0x0B, mono).pair, 0);
    const TerminalCaps mono_in_colour{.colour = true, .sixteen = true, .mono_display = true};
    EXPECT_EQ(style_for(0x0B, mono_in_colour).pair, 0) << "even in colour";
}

// NO_COLOR, or a terminal without colours, on a colour display.
TEST(TerminalStyle, AColourDisplayWithoutColours) {
    const TerminalCaps plain{};
    EXPECT_TRUE(style_for(0x00, plain).hidden);
    // Blue on blue: equal foreground and background stay unreadable without colours, too.
    EXPECT_TRUE(style_for(0x11, plain).hidden);
    EXPECT_FALSE(style_for(0x08, plain).hidden) << "dark grey shows on black";
    EXPECT_TRUE(style_for(0x70, plain).reverse);
    EXPECT_TRUE(style_for(0x30, plain).reverse);
    EXPECT_FALSE(style_for(0x1F, plain).reverse);
    EXPECT_TRUE(style_for(0x0E, plain).underline) << "the highlight stands out from bright text";
    EXPECT_TRUE(style_for(0x0E, plain).bold);
    EXPECT_EQ(style_for(0x0F, plain), (CellStyle{0, true}));
    EXPECT_EQ(style_for(0x0B, plain), (CellStyle{0, true}));
    for (int a = 0; a < 256; ++a) EXPECT_EQ(style_for(static_cast<std::uint8_t>(a), plain).pair, 0);
}

} // namespace
