/*
 * Parses key scripts given as strings and compares the resulting items with lists built by hand.
 * Names, disk changes and waits give one item each, and a quoted text gives one key item per
 * character, all in the order written. The helpers key and disk build the expected items. A script
 * that cannot be parsed must throw KeyScriptError with a message that points at the trouble.
 */
#include "frontend/key_script.hpp"

#include <gtest/gtest.h>

using frontend::parse_key_script;
using frontend::ScriptItem;
using machine::KeyStroke;

namespace {

// The kind stays at its default, so the comparisons rely on a fresh ScriptItem being a key.
ScriptItem key(std::uint8_t ch, std::uint8_t scan) {
    ScriptItem item;
    item.key = KeyStroke{ch, scan};
    return item;
}

ScriptItem disk(char drive, int index) {
    ScriptItem item;
    item.kind = ScriptItem::Kind::Disk;
    item.drive = drive;
    item.disk = index;
    return item;
}

// Scripts count disks from 1 and items from 0, so disk A:2 gives index 1, and none gives -1.
// Blanks, tabs and line ends all separate tokens, and the drive letter may be small.
TEST(KeyScript, NamesTextsAndDisks) {
    const auto items = parse_key_script("  Down\tEnter 'c:\\t l' disk A:2 disk b:none KpEnter\n");
    const std::vector<ScriptItem> expected = {key(0, 0x50),   key(0x0D, 0x1C), key('c', 0x2E),
                                              key(':', 0x27), key('\\', 0x2B), key('t', 0x14),
                                              key(' ', 0x39), key('l', 0x26),  disk('A', 1),
                                              disk('B', -1),  key(0x0D, 0xE0)};
    EXPECT_EQ(items, expected);
}

TEST(KeyScript, WaitsTakeAQuotedTextInEitherQuote) {
    const auto items = parse_key_script("wait \"it's\" Enter WAIT 'Select: \"A\"'");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].kind, ScriptItem::Kind::Wait);
    EXPECT_EQ(items[0].text, "it's");
    EXPECT_EQ(items[1], key(0x0D, 0x1C));
    EXPECT_EQ(items[2].text, "Select: \"A\"");
}

// An empty quoted text types nothing and is accepted here, whereas wait '' is an error, as the
// cases further down show.
TEST(KeyScript, EmptyScriptsAndEmptyTexts) {
    EXPECT_TRUE(parse_key_script("").empty());
    EXPECT_TRUE(parse_key_script("   ").empty());
    EXPECT_TRUE(parse_key_script("''").empty());
}

TEST(KeyScript, QuotedTextKeepsBlanksAndBackslashesLiterally) {
    const auto items = parse_key_script("'a  %\\n'");
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[1].key.ch, ' ');
    EXPECT_EQ(items[2].key.ch, ' ');
    EXPECT_EQ(items[3].key, (KeyStroke{'%', 6}));
    EXPECT_EQ(items[4].key.ch, '\\');
    EXPECT_EQ(items[5].key.ch, 'n');
}

// Characters that no key types carry their code page byte and scan code 0. That holds for ► too,
// although its byte, 10h, is a control code in ASCII.
TEST(KeyScript, CodePageCharactersTypeAsAltKeypadEntry) {
    const auto items = parse_key_script("'\xC3\xA9\xE2\x96\xBA'"); // é ►
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].key, (KeyStroke{0x82, 0}));
    EXPECT_EQ(items[1].key, (KeyStroke{0x10, 0}));
}

TEST(KeyScript, ErrorsNameTheOffendingToken) {
    const struct {
        const char* script;
        const char* mentions;
    } cases[] = {
        {"Enter Retrun", "Retrun"},
        {"'c:\\tl5", "closing quote"},
        {"'abc'def", "'abc'"},
        {"disk", "disk"},
        {"disk A", "disk A"},
        {"disk A:0", "disk A:0"},
        {"disk A:x", "disk A:x"},
        {"disk A:2x", "disk A:2x"},
        {"disk 1:2", "disk 1:2"},
        {"'\xE2\x82\xAC'", "code page 437"}, // €
        {"'\xC3'", "UTF-8"},
        {"wait", "'wait' needs a quoted text"},
        {"wait Enter", "'wait' needs a quoted text"},
        {"wait ''", "not empty"},
        {"wait 'abc", "closing quote"},
        {"wait 'abc'd", "wait 'abc'"},
        {"wait '\xC3'", "UTF-8"},
    };
    for (const auto& c : cases) {
        try {
            parse_key_script(c.script);
            // Reached only when the parser did not throw, which would otherwise pass unnoticed.
            ADD_FAILURE() << "accepted: " << c.script;
        } catch (const frontend::KeyScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos)
                << c.script << " -> " << e.what();
            // The message has to stay on one line.
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
        }
    }
}

} // namespace
