/*
 * Feeds the decoder the bytes that terminals send for their keys and checks the PC keystrokes that
 * come out. A StringByteSource holds the bytes, and a KeyDecoder matches them against a KeyTable,
 * either the common one or one built from a terminal's description, and returns one TermKey per
 * call of next. Closing the source matters: a drained source that is closed gives Closed, while an
 * open one gives None, since more may follow.
 */
#include "frontend/terminal_keys.hpp"

#include "frontend/terminal_caps.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <map>
#include <unistd.h>

using frontend::KeyDecoder;
using frontend::StringByteSource;
using frontend::TermKey;
using machine::KeyStroke;
using Kind = TermKey::Kind;

namespace {

// Every key the bytes decode to, up to the end of the input.
std::vector<TermKey> decode_all(const std::string& bytes) {
    StringByteSource source(bytes);
    // Without this the loop below would not end, because an open source that has run dry keeps
    // giving None.
    source.close();
    KeyDecoder decoder(source, frontend::KeyTable::common());
    std::vector<TermKey> keys;
    for (;;) {
        const TermKey k = decoder.next(0);
        if (k.kind == Kind::Closed) break;
        // None results are kept as well, so a test can see input that gave no key.
        keys.push_back(k);
    }
    return keys;
}

struct Case {
    const char* name;
    std::string bytes;
    KeyStroke key;
};

// How a case is named in test names and messages.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class DecodesOneKey : public testing::TestWithParam<Case> {};

// The count is checked first because a sequence that is only partly recognised would leave bytes
// behind that show up as further entries, and because keys[0] needs at least one.
TEST_P(DecodesOneKey, ToThePcKeystroke) {
    const auto keys = decode_all(GetParam().bytes);
    ASSERT_EQ(keys.size(), 1u) << GetParam().name;
    EXPECT_EQ(keys[0].kind, Kind::Key) << GetParam().name;
    // The casts print the two bytes as numbers, not as characters.
    EXPECT_EQ(keys[0].key, GetParam().key)
        << GetParam().name << ": got " << int(keys[0].key.ch) << "/" << int(keys[0].key.scan);
}

// Different sequences for one key must meet in one keystroke: CR and LF are both Enter, DEL and BS
// both Backspace, and Home has three forms. Cursor keys come out as the grey ones, with character
// E0h. The 5 in ESC [1;5A marks Ctrl, which is dropped, leaving plain Up. Keypad 8 keeps its digit
// but has scan code 72, the same as Up.
INSTANTIATE_TEST_SUITE_P(
    Terminals, DecodesOneKey,
    testing::Values(Case{"letter", "y", {'y', 21}}, Case{"capital", "Y", {'Y', 21}},
                    Case{"digit", "7", {'7', 8}}, Case{"CR", "\r", {0x0D, 0x1C}},
                    Case{"LF", "\n", {0x0D, 0x1C}}, Case{"DEL", "\x7f", {0x08, 0x0E}},
                    Case{"BS", "\b", {0x08, 0x0E}}, Case{"tab", "\t", {0x09, 0x0F}},
                    Case{"ctrl-c", "\x03", {0x03, 0x2E}}, Case{"lone esc", "\x1b", {0x1B, 1}},
                    Case{"up csi", "\x1b[A", {0xE0, 72}}, Case{"up ss3", "\x1bOA", {0xE0, 72}},
                    Case{"down", "\x1b[B", {0xE0, 80}}, Case{"right", "\x1b[C", {0xE0, 77}},
                    Case{"left", "\x1b[D", {0xE0, 75}}, Case{"home H", "\x1b[H", {0xE0, 71}},
                    Case{"home 1~", "\x1b[1~", {0xE0, 71}}, Case{"home 7~", "\x1b[7~", {0xE0, 71}},
                    Case{"end F", "\x1b[F", {0xE0, 79}}, Case{"end OF", "\x1bOF", {0xE0, 79}},
                    Case{"end 4~", "\x1b[4~", {0xE0, 79}}, Case{"ins", "\x1b[2~", {0xE0, 82}},
                    Case{"del", "\x1b[3~", {0xE0, 83}}, Case{"pgup", "\x1b[5~", {0xE0, 73}},
                    Case{"pgdn", "\x1b[6~", {0xE0, 81}},
                    Case{"ctrl-up keeps the key", "\x1b[1;5A", {0xE0, 72}},
                    Case{"keypad enter", "\x1bOM", {0x0D, 0xE0}},
                    Case{"keypad 8", "\x1bOx", {'8', 72}}, Case{"f1 ss3", "\x1bOP", {0, 0x3B}},
                    Case{"f1 linux", "\x1b[[A", {0, 0x3B}}, Case{"f4 plain", "\x1bOS", {0, 0x3E}},
                    Case{"f5", "\x1b[15~", {0, 0x3F}}, Case{"f10", "\x1b[21~", {0, 0x44}},
                    Case{"f11", "\x1b[23~", {0, 0x85}}, Case{"alt-x", "\x1bx", {0, 0x2D}},
                    Case{"e acute", "\xC3\xA9", {0x82, 0}}, Case{"pound", "\xC2\xA3", {0x9C, 0}}));

// Parameter 5 marks Ctrl in the xterm forms, while rxvt ends the sequence with ^ or @ instead. F12
// changes the disk with or without a modifier, so it does not arrive as a keystroke.
TEST(TerminalKeys, CtrlF4AndF12ChangeTheDisk) {
    for (const std::string bytes : {"\x1b[1;5S", "\x1b[14;5~", "\x1b[14^", "\x1b[14@", "\x1b[24~",
                                    "\x1b[24;2~", "\x1b[24^"}) {
        const auto keys = decode_all(bytes);
        ASSERT_EQ(keys.size(), 1u);
        // The leading ESC is cut off so that a failure message does not send a live escape
        // sequence to the terminal.
        EXPECT_EQ(keys[0].kind, Kind::DiskCycle) << bytes.substr(1);
    }
}

// An ESC followed by another ESC is the Esc key, and the second one is still free to begin ESC [B,
// the Down key. The last ESC has nothing after it and is Esc again.
TEST(TerminalKeys, SequencesInARowAndEscBeforeEsc) {
    const auto keys = decode_all("\x1b[Aab\x1b\x1b[B\x1b");
    ASSERT_EQ(keys.size(), 6u);
    EXPECT_EQ(keys[0].key.scan, 72);
    EXPECT_EQ(keys[1].key, (KeyStroke{'a', 30}));
    EXPECT_EQ(keys[2].key, (KeyStroke{'b', 48}));
    EXPECT_EQ(keys[3].key, (KeyStroke{0x1B, 1}));
    EXPECT_EQ(keys[4].key, (KeyStroke{0xE0, 80}));
    EXPECT_EQ(keys[5].key, (KeyStroke{0x1B, 1}));
}

// Among these are a UTF-8 continuation byte without its lead and the euro sign, which code page
// 437 lacks. Each may give None or no entry at all, but not a keystroke.
TEST(TerminalKeys, UnknownAndBrokenInputGivesNoKey) {
    for (const std::string bytes :
         {"\x1b[99~", "\x1b[E", "\x1b[1;5", "\x80", "\xE2\x82\xAC", "\x1c"}) {
        const auto keys = decode_all(bytes);
        for (const auto& k : keys) EXPECT_EQ(k.kind, Kind::None) << testing::PrintToString(bytes);
    }
    // A broken UTF-8 sequence or an unknown sequence does not swallow the
    // key after it.
    for (const std::string bytes : {"\xC3q", "\x1b[99~q", "\x1b[1;5\rq"}) {
        const auto keys = decode_all(bytes);
        ASSERT_FALSE(keys.empty());
        // Only the last entry counts here; how many None entries come before it is left open. In
        // the first case C3h calls for a continuation byte, and the q that comes instead must be
        // decoded afresh.
        EXPECT_EQ(keys.back().key, (KeyStroke{'q', 16})) << testing::PrintToString(bytes);
    }
    // Sequences cut short by the end of the wait: Esc, Alt+O, nothing.
    const auto cut = decode_all("\x1bO");
    // ESC O also begins longer sequences such as ESC OP for F1, so it is Alt+O only when nothing
    // follows. Alt gives character 0 with the scan code of the O key, 24.
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].key, (KeyStroke{0, 24}));
}

// Each terminal's own definitions of the keys, and the forms of Ctrl+F4 it
// sends, decode to the PC key.
TEST(TerminalKeys, EachTerminalsDescriptionDecodes) {
    struct Term {
        const char* name;
        std::string ctrl_f4;
    };
    // The second field is whichever sequence must change the disk on that terminal. For linux and
    // vt100 that is the one of F12.
    const Term terms[] = {{"xterm-256color", "\x1b[1;5S"},
                          {"xterm", "\x1b[1;5S"},
                          {"rxvt-unicode", "\x1b[14^"},
                          {"rxvt", "\x1b[14^"},
                          {"linux", "\x1b[24~"},
                          {"screen", "\x1b[1;5S"},
                          {"screen-256color", "\x1b[1;5S"},
                          {"tmux-256color", "\x1b[1;5S"},
                          {"vt100", "\x1b[24~"}};
    // The lookup takes a descriptor, and /dev/null lets the test run without a terminal. It stays
    // open until the last lookup is done.
    const int null_fd = open("/dev/null", O_WRONLY);
    for (const Term& t : terms) {
        const frontend::TerminalInfo info = frontend::read_terminal_info(t.name, null_fd);
        ASSERT_TRUE(info.known) << t.name;
        EXPECT_TRUE(info.addressable) << t.name;
        EXPECT_GE(info.keys.size(), 4u) << t.name;
        const auto table = frontend::KeyTable::for_terminal(info.keys);
        for (const auto& [cap, bytes] : info.keys) {
            StringByteSource source(bytes);
            source.close();
            KeyDecoder decoder(source, table);
            const TermKey k = decoder.next(0);
            EXPECT_NE(k.kind, Kind::None) << t.name << " " << cap;
            // Only these three capabilities have a fixed result. The other keys of a description
            // just have to decode to something other than None.
            const std::map<std::string, TermKey> expected = {
                {"kcuu1", {Kind::Key, {0xE0, 72}}},
                {"kf1", {Kind::Key, {0, 0x3B}}},
                {"kf12", {Kind::DiskCycle, {}}},
            };
            if (const auto e = expected.find(cap); e != expected.end()) {
                EXPECT_EQ(k, e->second) << t.name << " " << cap;
            }
            // Closed straight after the first key shows that the whole sequence was used up by it.
            EXPECT_EQ(decoder.next(0).kind, Kind::Closed) << t.name << " " << cap << ": one key";
        }
        StringByteSource source(t.ctrl_f4);
        KeyDecoder decoder(source, table);
        EXPECT_EQ(decoder.next(0).kind, Kind::DiskCycle) << t.name;
    }
    // A terminal that is described but cannot place its cursor is told apart from a name without a
    // description.
    const auto dumb = frontend::read_terminal_info("dumb", null_fd);
    EXPECT_TRUE(dumb.known);
    EXPECT_FALSE(dumb.addressable);
    EXPECT_FALSE(frontend::read_terminal_info("no-such-terminal-xyz", null_fd).known);
    close(null_fd);
}

// None is not final: the same decoder picks up bytes added later, and Closed comes only once the
// source is closed and empty.
TEST(TerminalKeys, WaitingWithoutInputIsNotTheEnd) {
    StringByteSource source("");
    KeyDecoder decoder(source, frontend::KeyTable::common());
    EXPECT_EQ(decoder.next(0).kind, Kind::None);
    source.add("n");
    EXPECT_EQ(decoder.next(0).key, (KeyStroke{'n', 49}));
    source.close();
    EXPECT_EQ(decoder.next(0).kind, Kind::Closed);
}

} // namespace
