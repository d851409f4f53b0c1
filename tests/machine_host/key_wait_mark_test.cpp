// The marks of a program's key waits, taken out of its output wherever the
// reads cut it.
#include "machine/programs/key_wait_mark.hpp"

#include <gtest/gtest.h>

namespace {

// The output as pieces: text, with "|" where a key wait was announced.
std::string shown(machine::KeyWaitMarks& marks, std::string_view output) {
    std::string s;
    for (const auto& piece : marks.split(output)) s += piece.text + (piece.mark ? "|" : "");
    return s;
}

TEST(KeyWaitMarks, ComeOutOfTheOutputWhereverReadsCutIt) {
    const std::string mark(machine::KEY_WAIT_MARK);
    const std::string output = "screen" + mark + "\x1b[2Jmore" + mark + mark + "end\x1b";
    // Every cut of the output into two reads gives the same text and waits.
    for (std::size_t cut = 0; cut <= output.size(); ++cut) {
        machine::KeyWaitMarks marks;
        std::string s = shown(marks, std::string_view(output).substr(0, cut));
        s += shown(marks, std::string_view(output).substr(cut));
        EXPECT_EQ(s, "screen|\x1b[2Jmore||end") << cut;
        EXPECT_EQ(shown(marks, "x"), "\x1bx") << "an escape that was no mark is shown after all";
    }
}

} // namespace
