/*
 * Pins down the character byte and scan code that the keymap gives for characters, key names and
 * function keys on a US keyboard. Characters go through key_for_char, names through named_key and
 * cursor_key, and function keys are looked up by number. Each lookup returns an optional, which is
 * empty for a key that does not exist, so the tests check for a value before they read its fields.
 */
#include "machine/keymap.hpp"

#include <gtest/gtest.h>

using machine::KeyStroke;

namespace {

// The scan code stands for the key's position, so characters typed with the same key share it: '1'
// and '!' both have 2.
struct CharCase {
    char c;
    KeyStroke key;
};

// How a case is named in test names and messages.
void PrintTo(const CharCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.c);
}

class KeyForChar : public testing::TestWithParam<CharCase> {};

TEST_P(KeyForChar, GivesCharacterAndScanCode) {
    const auto key = machine::key_for_char(GetParam().c);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->ch, GetParam().key.ch);
    EXPECT_EQ(key->scan, GetParam().key.scan);
}

// Letters by key position; shifted symbols on their digit or punctuation key.
INSTANTIATE_TEST_SUITE_P(UsLayout, KeyForChar,
                         testing::Values(CharCase{'y', {'y', 21}}, CharCase{'Y', {'Y', 21}},
                                         CharCase{'n', {'n', 49}}, CharCase{'q', {'q', 16}},
                                         CharCase{'a', {'a', 30}}, CharCase{'m', {'m', 0x32}},
                                         CharCase{'1', {'1', 2}}, CharCase{'0', {'0', 0x0B}},
                                         CharCase{'!', {'!', 2}}, CharCase{'%', {'%', 6}},
                                         CharCase{':', {':', 0x27}}, CharCase{'\\', {'\\', 0x2B}},
                                         CharCase{'|', {'|', 0x2B}}, CharCase{' ', {' ', 0x39}},
                                         CharCase{'~', {'~', 0x29}}, CharCase{'$', {'$', 5}},
                                         CharCase{'\r', {0x0D, 0x1C}}, CharCase{'\x1b', {0x1B, 1}},
                                         CharCase{'\t', {0x09, 0x0F}}, CharCase{'\b', {0x08, 0x0E}},
                                         CharCase{'\x03', {0x03, 0x2E}}));

// Shift changes the character and not the key. The capital is found by offset: 'c' - 'a' is 2, and
// 2 + 'A' is 'C'. That sum is an int, hence the cast.
TEST(KeyForChar, EveryLetterPairSharesItsScanCode) {
    for (char c = 'a'; c <= 'z'; ++c) {
        const auto lower = machine::key_for_char(c);
        const auto upper = machine::key_for_char(static_cast<char>(c - 'a' + 'A'));
        ASSERT_TRUE(lower && upper) << c;
        EXPECT_EQ(lower->scan, upper->scan) << c;
    }
}

// Byte 82h is a code page character without a key of its own. Key scripts still type it, with scan
// code 0, so an empty result here does not mean that the character cannot be entered.
TEST(KeyForChar, CharactersWithoutAKeyAreRefused) {
    EXPECT_FALSE(machine::key_for_char('\0'));
    EXPECT_FALSE(machine::key_for_char('\x7f'));
    EXPECT_FALSE(machine::key_for_char('\x1c'));
    EXPECT_FALSE(machine::key_for_char(static_cast<char>(0x82)));
}

// The name alone gives the keypad key with character 0; passing true to cursor_key gives the grey
// key with character E0h. Only that byte tells the two apart.
TEST(NamedKey, KeypadAndGreyKeysShareScanCodes) {
    const struct {
        const char* name;
        std::uint8_t scan;
    } cases[] = {{"Home", 71}, {"Up", 72},   {"PgUp", 73}, {"Left", 75}, {"Right", 77},
                 {"End", 79},  {"Down", 80}, {"PgDn", 81}, {"Ins", 82},  {"Del", 83}};
    for (const auto& c : cases) {
        const auto keypad = machine::named_key(c.name);
        const auto grey = machine::cursor_key(c.name, true);
        ASSERT_TRUE(keypad && grey) << c.name;
        EXPECT_EQ(*keypad, (KeyStroke{0x00, c.scan})) << c.name;
        EXPECT_EQ(*grey, (KeyStroke{0xE0, c.scan})) << c.name;
    }
}

// Both Enter keys give character 0Dh, so the keypad's is known by its scan code, E0h. Names match
// in either case, but Return is no other name for Enter.
TEST(NamedKey, ControlKeysAndKeypadEnter) {
    EXPECT_EQ(machine::named_key("Enter"), (KeyStroke{0x0D, 0x1C}));
    EXPECT_EQ(machine::named_key("KpEnter"), (KeyStroke{0x0D, 0xE0}));
    EXPECT_EQ(machine::named_key("Esc"), (KeyStroke{0x1B, 0x01}));
    EXPECT_EQ(machine::named_key("Tab"), (KeyStroke{0x09, 0x0F}));
    EXPECT_EQ(machine::named_key("Backspace"), (KeyStroke{0x08, 0x0E}));
    EXPECT_EQ(machine::named_key("Ctrl+C"), (KeyStroke{0x03, 0x2E}));
    EXPECT_EQ(machine::named_key("pgdn"), machine::named_key("PgDn"));
    EXPECT_FALSE(machine::named_key("Return"));
    EXPECT_FALSE(machine::named_key(""));
}

// F1 to F10 run on from 3Bh, so F10 is 3Bh + 9 = 44h. F11 and F12 do not continue that row but sit
// at 85h and 86h.
TEST(FunctionKey, ScanCodes) {
    EXPECT_EQ(machine::function_key(1), (KeyStroke{0, 0x3B}));
    EXPECT_EQ(machine::function_key(10), (KeyStroke{0, 0x44}));
    EXPECT_EQ(machine::function_key(11), (KeyStroke{0, 0x85}));
    EXPECT_EQ(machine::function_key(12), (KeyStroke{0, 0x86}));
    EXPECT_FALSE(machine::function_key(0));
    EXPECT_FALSE(machine::function_key(13));
}

} // namespace
