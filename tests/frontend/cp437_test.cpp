/*
 * Checks the conversions between code page 437 bytes, Unicode code points and UTF-8. The two byte
 * tables are tested against one another over the code range, and the UTF-8 decoder is tested on
 * characters of different lengths and on malformed input.
 */
#include "frontend/cp437.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Cp437, GraphicGlyphsForControlCodes) {
    const struct {
        std::uint8_t code;
        char32_t cp;
    } cases[] = {{0x00, U' '},      {0x01, U'\u263A'}, {0x07, U'\u2022'}, {0x10, U'\u25BA'},
                 {0x18, U'\u2191'}, {0x19, U'\u2193'}, {0x1F, U'\u25BC'}, {0x41, U'A'},
                 {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0xB3, U'\u2502'}, {0xBA, U'\u2551'},
                 {0xC9, U'\u2554'}, {0xCD, U'\u2550'}, {0xE1, U'\u00DF'}, {0xFE, U'\u25A0'},
                 {0xFF, U'\u00A0'}};
    for (const auto& c : cases) EXPECT_EQ(frontend::cp437_to_unicode(c.code), c.cp) << int(c.code);
}

TEST(Cp437, EveryCodeButZeroRoundTrips) {
    // Code 0 is left out because it shows as a space, and a space converts back to 0x20.
    for (int code = 1; code < 256; ++code) {
        const char32_t cp = frontend::cp437_to_unicode(static_cast<std::uint8_t>(code));
        EXPECT_EQ(frontend::cp437_from_unicode(cp), code) << code;
    }
    EXPECT_EQ(frontend::cp437_from_unicode(U' '), 0x20);
    // The euro sign has no place in code page 437, which gives -1.
    EXPECT_EQ(frontend::cp437_from_unicode(U'\u20AC'), -1);
}

TEST(Cp437, Utf8EncodingAndDecoding) {
    EXPECT_EQ(frontend::cp437_to_utf8("\xC9\xCD\x10 A"), "\u2554\u2550\u25BA A");
    const std::string text = "a\u00E9\u2554\U0001F600";
    // decode_utf8 moves pos past the character it read, which is what ends the loop: the lengths
    // 1, 2, 3 and 4 add up to 10 bytes.
    std::size_t pos = 0;
    std::vector<char32_t> got;
    char32_t cp;
    while (pos < text.size() && frontend::decode_utf8(text, pos, cp)) got.push_back(cp);
    EXPECT_EQ(got, (std::vector<char32_t>{U'a', U'\u00E9', U'\u2554', U'\U0001F600'}));
    // In order: a missing second byte, an overlong zero, a surrogate, a continuation byte without
    // a start, and a missing third byte. A refusal must leave pos where it was.
    for (const char* bad : {"\xC3", "\xC0\x80", "\xED\xA0\x80", "\x80", "\xE2\x82"}) {
        pos = 0;
        EXPECT_FALSE(frontend::decode_utf8(bad, pos, cp)) << bad;
        EXPECT_EQ(pos, 0u);
    }
}

} // namespace
