/*
 * Checks that control characters and malformed UTF-8 come out as visible escapes while valid text
 * passes unchanged.
 */
#include "cli/printable.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Printable, EscapesControlsAndInvalidBytesOnly) {
    struct Case {
        std::string text, shown;
    };
    // The NUL case gives its length because a plain literal would end at the NUL. "31m" is a
    // separate literal, or its digits would extend the hex escape before it.
    const Case cases[] = {
        {"C:\\TL5\\ins_$$$", "C:\\TL5\\ins_$$$"},
        {"two\nlines", "two\\nlines"},
        {"cr\r tab\t", "cr\\r tab\\t"},
        {"esc\x1b[2Jbell\x07", "esc\\x1B[2Jbell\\x07"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"del\x7f", "del\\x7F"},
        {"caf\xc3\xa9 \xe2\x95\x94 \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x95\x94 \xf0\x9f\x98\x80"},
        {"c1 \xc2\x9b"
         "31m",
         "c1 \\xC2\\x9B31m"},
        {"lone \x9b byte", "lone \\x9B byte"},
        {"cut \xe2\x95", "cut \\xE2\\x95"},
        {"overlong \xc0\xaf", "overlong \\xC0\\xAF"},
        {"surrogate \xed\xa0\x80", "surrogate \\xED\\xA0\\x80"},
    };
    for (const Case& c : cases) EXPECT_EQ(cli::printable(c.text), c.shown) << c.shown;
}

} // namespace
