// The key recorder writes what the key script parser reads back as the same
// keystrokes and disk changes.
#include "frontend/key_recorder.hpp"
#include "frontend/key_script.hpp"
#include "machine/keymap.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using machine::KeyStroke;

// A key is written by its script name where it has one, otherwise as key: and four hex digits, the
// character byte before the scan code: character 01h on scan code 1Eh gives key:011E. An empty
// token means that the key belongs in a quoted text instead.
TEST(KeyRecorder, TokensOfKeys) {
    struct Case {
        KeyStroke key;
        const char* token; // "" : typed as text
    };
    const Case cases[] = {
        {machine::keys::ENTER, "Enter"},
        {machine::keys::KP_ENTER, "KpEnter"},
        {*machine::cursor_key("Up"), "Up"},
        {*machine::cursor_key("Up", true), "key:E048"}, // grey Up keeps its E0h
        {*machine::function_key(1), "F1"},
        {*machine::function_key(12), "F12"},
        {machine::keys::CTRL_C, "Ctrl+C"},
        {KeyStroke{0x01, 0x1E}, "key:011E"}, // Ctrl+A
        {KeyStroke{0, 0x1E}, "key:001E"},    // Alt+A
        {KeyStroke{'a', 0x1E}, ""},
        {KeyStroke{'a', 0x00}, "key:6100"}, // 'a' without its key
        {KeyStroke{0x82, 0x00}, ""},        // é typed with Alt and the keypad
    };
    for (const Case& c : cases) EXPECT_EQ(frontend::key_token(c.key), c.token) << c.token;
    // Byte 82h is é in code page 437; the script holds it in UTF-8, as C3 A9.
    EXPECT_EQ(frontend::typed_text(KeyStroke{0x82, 0}), "\xC3\xA9");
}

// Quoted texts have no escapes, so a backslash stands for itself. Writing starts in single quotes
// and changes to the other kind only at a character the current kind cannot hold: it's becomes
// 'it' followed by "'s".
TEST(KeyRecorder, QuotedTextsHoldEitherQuote) {
    EXPECT_EQ(frontend::quoted_texts("c:\\tl5"), "'c:\\tl5'");
    EXPECT_EQ(frontend::quoted_texts("it's"), "'it' \"'s\"");
    EXPECT_EQ(frontend::quoted_texts("'"), "\"'\"");
    EXPECT_EQ(frontend::quoted_texts("say \"it's\""), "'say \"it' \"'s\" '\"'");
}

TEST(KeyRecorder, WhatItWritesPlaysBackTheSame) {
    std::vector<frontend::ScriptItem> taken;
    auto key = [&](KeyStroke k) {
        frontend::ScriptItem item;
        item.key = k;
        taken.push_back(item);
    };
    auto disk = [&](char drive, int n) {
        frontend::ScriptItem item;
        item.kind = frontend::ScriptItem::Kind::Disk;
        item.drive = drive;
        item.disk = n;
        taken.push_back(item);
    };
    // One backslash and both kinds of quote in a single run make the recorder split the text; the
    // parser must still give one key per character.
    for (const char c : std::string("C:\\it's \"x\"")) key(*machine::key_for_char(c));
    key(machine::keys::ENTER);
    disk('A', 1);
    key(KeyStroke{0x82, 0});
    key(*machine::cursor_key("Down", true));
    // Index -1 is an empty drive, written as none in a script.
    disk('B', -1);
    key(*machine::function_key(10));
    key(KeyStroke{0x01, 0x1E});
    key(*machine::key_for_char('z'));

    tl5test::TempDir dir;
    const std::string path = dir.path() + "/keys";
    {
        // The inner block ends the recorder's life before the file is read, so even what it writes
        // on destruction is part of the script.
        frontend::KeyRecorder rec(path);
        for (const auto& item : taken) {
            if (item.kind == frontend::ScriptItem::Kind::Key)
                rec.key_taken(item.key);
            else {
                machine::DiskChange change;
                change.drive = item.drive;
                change.disk = item.disk;
                rec.disk_changed(change);
            }
        }
        rec.finished(0);
    }
    const std::string script = dir.read("keys");
    EXPECT_EQ(frontend::parse_key_script(script), taken) << script;
}

TEST(KeyRecorder, AnUnwritableFileIsRefused) {
    EXPECT_THROW(frontend::KeyRecorder("/nonexistent-dir/keys"), std::runtime_error);
}

} // namespace
