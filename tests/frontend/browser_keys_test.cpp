// The page's keys are the terminal's: each keyboard event gives what the
// terminal decodes from the sequence an xterm sends for the same key.
#include "frontend/browser_keys.hpp"

#include "frontend/terminal_keys.hpp"

#include <gtest/gtest.h>

#include <ostream>

using frontend::BrowserKey;
using frontend::TermKey;
using machine::KeyStroke;
using Kind = TermKey::Kind;

namespace {

// Closing the source before decoding tells the decoder that no more bytes can come. A lone ESC,
// which also starts longer sequences such as the one for F1, can then be taken as the Esc key.
TermKey from_terminal(const std::string& bytes) {
    frontend::StringByteSource source(bytes);
    source.close();
    frontend::KeyDecoder decoder(source, frontend::KeyTable::common());
    return decoder.next(0);
}

BrowserKey plain(const char* key, const char* code = "") {
    return BrowserKey{key, code};
}

BrowserKey with(const char* key, bool ctrl, bool alt, bool shift = false) {
    return BrowserKey{key, "", ctrl, alt, shift};
}

// The three false values are ctrl, alt and shift, in the order used by with(); they are spelled
// out so that the last true lands on the member after them.
BrowserKey keypad(const char* key, const char* code) {
    return BrowserKey{key, code, false, false, false, true};
}

// Describes one key twice, as a browser event and as terminal bytes. The expected key itself is
// not written down, because the terminal's decoder supplies it.
struct Case {
    const char* name;
    BrowserKey event;
    std::string terminal; // what an xterm sends for the key
};

// How a case is named in test names and messages.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class AsTheTerminal : public testing::TestWithParam<Case> {};

TEST_P(AsTheTerminal, GivesTheSameKey) {
    const Case& c = GetParam();
    const TermKey expected = from_terminal(c.terminal);
    // Without this check a sequence the decoder does not know would give None, and a browser key
    // that is also unknown would match it, so the case would pass while proving nothing.
    ASSERT_NE(expected.kind, Kind::None) << c.name;
    EXPECT_EQ(frontend::browser_key(c.event), expected) << c.name;
}

// In the xterm sequences the number after the semicolon is 1 plus the modifiers, with shift as 1
// and ctrl as 4: "1;2A" is shift with up and "1;5S" is ctrl with F4. The AltGr case has ctrl and
// alt both set, as browsers can report that key, yet must give the plain character.
INSTANTIATE_TEST_SUITE_P(
    Keys, AsTheTerminal,
    testing::Values(Case{"up", plain("ArrowUp"), "\x1b[A"},
                    Case{"left", plain("ArrowLeft"), "\x1b[D"},
                    Case{"home", plain("Home"), "\x1b[H"}, Case{"end", plain("End"), "\x1b[F"},
                    Case{"page up", plain("PageUp"), "\x1b[5~"},
                    Case{"page down", plain("PageDown"), "\x1b[6~"},
                    Case{"insert", plain("Insert"), "\x1b[2~"},
                    Case{"delete", plain("Delete"), "\x1b[3~"},
                    Case{"shift up", with("ArrowUp", false, false, true), "\x1b[1;2A"},
                    Case{"f1", plain("F1"), "\x1bOP"}, Case{"f5", plain("F5"), "\x1b[15~"},
                    Case{"f10", plain("F10"), "\x1b[21~"}, Case{"f11", plain("F11"), "\x1b[23~"},
                    Case{"f12 changes the disk", plain("F12"), "\x1b[24~"},
                    Case{"ctrl f4 changes the disk", with("F4", true, false), "\x1b[1;5S"},
                    Case{"shift f4", with("F4", false, false, true), "\x1b[1;2S"},
                    Case{"enter", plain("Enter", "Enter"), "\r"},
                    Case{"keypad enter", keypad("Enter", "NumpadEnter"), "\x1bOM"},
                    Case{"esc", plain("Escape"), "\x1b"}, Case{"tab", plain("Tab"), "\t"},
                    Case{"shift tab", with("Tab", false, false, true), "\x1b[Z"},
                    Case{"backspace", plain("Backspace"), "\x7f"}, Case{"a", plain("a"), "a"},
                    Case{"shift a", with("A", false, false, true), "A"},
                    Case{"space", plain(" "), " "}, Case{"ctrl a", with("a", true, false), "\x01"},
                    Case{"ctrl c", with("c", true, false), "\x03"},
                    Case{"ctrl shift c", with("C", true, false, true), "\x03"},
                    Case{"alt x", with("x", false, true), "\x1bx"},
                    Case{"keypad 8", keypad("8", "Numpad8"), "\x1bOx"},
                    Case{"keypad star", keypad("*", "NumpadMultiply"), "\x1bOj"},
                    Case{"keypad slash", keypad("/", "NumpadDivide"), "\x1bOo"},
                    Case{"e acute", plain("\xc3\xa9"), "\xc3\xa9"},
                    Case{"altgr at", with("@", true, true), "@"}),
    [](const testing::TestParamInfo<Case>& info) {
        // GoogleTest takes only letters, digits and underscores in these names, so "page up"
        // becomes "page_up". Names must also stay unique after the change: two that differ only in
        // punctuation would clash. The cast is needed because isalnum is undefined for negative
        // char values, which bytes above 7Fh can be.
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

// With NumLock off, keypad 8 reports the same key text as the separate arrow, so only the code
// tells them apart. Both give scan code 48h, but the keypad's character byte is 00h and the
// separate key's is E0h.
TEST(BrowserKeys, KeypadCursorKeysWithoutNumLockAreTheKeypadsOwn) {
    EXPECT_EQ(frontend::browser_key(keypad("ArrowUp", "Numpad8")).key, (KeyStroke{0x00, 0x48}));
    EXPECT_EQ(frontend::browser_key(keypad("Delete", "NumpadDecimal")).key,
              (KeyStroke{0x00, 0x53}));
    EXPECT_EQ(frontend::browser_key(plain("ArrowUp", "ArrowUp")).key, (KeyStroke{0xE0, 0x48}));
}

// The result must be None rather than some nearby key, so that pressing a modifier alone or an
// unsupported character types nothing into the program.
TEST(BrowserKeys, KeysThePcKeyboardLacksGiveNothing) {
    for (const BrowserKey& k : {plain("Shift"), plain("Control"), plain("Dead"), plain("F13"),
                                plain("\xe2\x82\xac"), // the euro sign: not in code page 437
                                with("1", true, false), plain("ContextMenu")})
        EXPECT_EQ(frontend::browser_key(k).kind, Kind::None) << k.key;
}

} // namespace
