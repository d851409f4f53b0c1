// The +++ escape and its guard times.
#include "machine/serial/escape_guard.hpp"

#include <gtest/gtest.h>

namespace {

using machine::Millis;

// Typed: a character and the milliseconds since the one before it.
struct Typed {
    char c;
    int after_ms;
};

bool escapes(std::initializer_list<Typed> typed, int quiet_after_ms, int guard_fiftieths = 50) {
    machine::ModemSettings s;
    s.s[machine::S_GUARD_TIME] = static_cast<std::uint8_t>(guard_fiftieths);
    machine::EscapeGuard g;
    machine::LineTime t{};
    g.restart(t);
    for (const Typed& k : typed) {
        t += Millis(k.after_ms);
        g.take(k.c, t, s);
    }
    return g.escaped(t + Millis(quiet_after_ms), s);
}

TEST(EscapeGuard, NeedsQuietAroundThreeQuickEscapeCharacters) {
    EXPECT_TRUE(escapes({{'+', 1000}, {'+', 100}, {'+', 100}}, 1000));
    EXPECT_FALSE(escapes({{'+', 1000}, {'+', 100}, {'+', 100}}, 999)) << "quiet after too short";
    EXPECT_FALSE(escapes({{'+', 999}, {'+', 100}, {'+', 100}}, 1000)) << "quiet before too short";
    EXPECT_FALSE(escapes({{'+', 1000}, {'+', 1000}, {'+', 100}}, 1000)) << "a pause between";
    EXPECT_FALSE(escapes({{'+', 1000}, {'+', 100}}, 1000)) << "two are not enough";
    EXPECT_FALSE(escapes({{'+', 1000}, {'+', 100}, {'+', 100}, {'+', 100}}, 1000)) << "four";
    EXPECT_FALSE(escapes({{'+', 1000}, {'+', 100}, {'x', 100}, {'+', 100}}, 1000));
    // A pause then three more: the pause is the quiet before a new escape.
    EXPECT_TRUE(escapes({{'a', 0}, {'+', 10}, {'+', 1000}, {'+', 10}, {'+', 10}}, 1000));
    // S12 = 5: a tenth of a second each way.
    EXPECT_TRUE(escapes({{'+', 100}, {'+', 10}, {'+', 10}}, 100, 5));
    // S12 = 0: no guard times at all.
    EXPECT_TRUE(escapes({{'a', 0}, {'+', 0}, {'+', 0}, {'+', 0}}, 0, 0));
}

TEST(EscapeGuard, AnotherEscapeCharacterOrNoneAtAll) {
    machine::ModemSettings s;
    s.s[machine::S_ESCAPE] = '!';
    machine::EscapeGuard g;
    machine::LineTime t{};
    g.restart(t);
    for (int i = 0; i < 3; ++i) g.take('!', t += Millis(i == 0 ? 1000 : 10), s);
    EXPECT_TRUE(g.escaped(t + Millis(1000), s));
    s.s[machine::S_ESCAPE] = 200; // above 127: no escape
    g.restart(t);
    for (int i = 0; i < 3; ++i) g.take('\xC8', t += Millis(i == 0 ? 1000 : 10), s);
    EXPECT_FALSE(g.escaped(t + Millis(1000), s));
}

} // namespace
