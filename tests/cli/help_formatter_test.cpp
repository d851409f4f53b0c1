/*
 * Checks word wrapping against a table of texts, widths and expected results.
 */
#include "cli/help_formatter.hpp"

#include <gtest/gtest.h>

namespace {

TEST(WrapText, BreaksAtBlanksWithinTheWidth) {
    struct Case {
        const char* text;
        std::size_t width;
        const char* wrapped;
    };
    // "exactly ten" has 11 characters, so it fits width 11 and breaks at 10. A word wider than the
    // limit stays whole.
    const Case cases[] = {
        {"", 10, ""},
        {"short", 10, "short"},
        {"one two three", 7, "one two\nthree"},
        {"exactly ten", 11, "exactly ten"},
        {"exactly ten", 10, "exactly\nten"},
        {"averyverylongword fits", 8, "averyverylongword\nfits"},
        {"  blanks   collapse  ", 20, "blanks collapse"},
    };
    for (const Case& c : cases) EXPECT_EQ(cli::wrap_text(c.text, c.width), c.wrapped) << c.text;
}

} // namespace
