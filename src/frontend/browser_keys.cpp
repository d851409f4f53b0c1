#include "frontend/browser_keys.hpp"

#include "frontend/cp437.hpp"
#include "machine/keymap.hpp"

#include <array>
#include <string_view>

namespace frontend {

namespace {

using machine::KeyStroke;

constexpr int CHANGE_DISK_FALLBACK = 12; // F12, as on the terminal
constexpr int CHANGE_DISK_KEY = 4;       // Ctrl+F4

TermKey key(KeyStroke k) {
    return TermKey{TermKey::Kind::Key, k};
}

TermKey nothing() {
    return TermKey{};
}

struct CursorName {
    std::string_view browser;
    std::string_view pc;
};
constexpr std::array<CursorName, 10> CURSOR_NAMES = {{
    {"ArrowUp", "Up"},
    {"ArrowDown", "Down"},
    {"ArrowLeft", "Left"},
    {"ArrowRight", "Right"},
    {"Home", "Home"},
    {"End", "End"},
    {"PageUp", "PgUp"},
    {"PageDown", "PgDn"},
    {"Insert", "Ins"},
    {"Delete", "Del"},
}};

// The keypad with Num Lock on: the character and the key's own scan code,
// as a PC keyboard gives them (the terminal's application-mode keypad).
struct KeypadKey {
    char ch;
    KeyStroke key;
};
constexpr std::array<KeypadKey, 15> KEYPAD_KEYS = {{
    {'*', {'*', 0x37}},
    {'+', {'+', 0x4E}},
    {'-', {'-', 0x4A}},
    {'.', {'.', 0x53}},
    {'/', {'/', machine::keys::GREY}},
    {'0', {'0', 0x52}},
    {'1', {'1', 0x4F}},
    {'2', {'2', 0x50}},
    {'3', {'3', 0x51}},
    {'4', {'4', 0x4B}},
    {'5', {'5', 0x4C}},
    {'6', {'6', 0x4D}},
    {'7', {'7', 0x47}},
    {'8', {'8', 0x48}},
    {'9', {'9', 0x49}},
}};

// F1 ... F12 as a number, 0 for any other key value.
int function_number(std::string_view key) {
    if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return 0;
    int n = 0;
    for (const char c : key.substr(1)) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= 12 ? n : 0;
}

TermKey character(const BrowserKey& k) {
    std::size_t pos = 0;
    char32_t cp = 0;
    if (!decode_utf8(k.key, pos, cp) || pos != k.key.size()) return nothing();
    if (cp < 0x80) {
        const char c = static_cast<char>(cp);
        if (k.keypad)
            for (const KeypadKey& p : KEYPAD_KEYS)
                if (p.ch == c) return key(p.key);
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const auto typed = machine::key_for_char(c);
        if (!typed) return nothing();
        // Ctrl and Alt together with a character that is no letter: AltGr
        // of a keyboard layout typed it.
        if (k.ctrl && k.alt && !letter) return key(*typed);
        if (k.ctrl)
            return letter ? key(*machine::key_for_char(static_cast<char>(c & 0x1F))) : nothing();
        // Alt with a character key gives character code 0 and the key's scan code.
        if (k.alt) return key(KeyStroke{0, typed->scan});
        return key(*typed);
    }
    const int code = cp437_from_unicode(cp);
    if (code < 0 || k.ctrl || k.alt) return nothing();
    return key(KeyStroke{static_cast<std::uint8_t>(code), 0});
}

} // namespace

TermKey browser_key(const BrowserKey& k) {
    if (const int n = function_number(k.key); n != 0) {
        if (n == CHANGE_DISK_FALLBACK || (n == CHANGE_DISK_KEY && k.ctrl))
            return TermKey{TermKey::Kind::DiskCycle, {}};
        return key(*machine::function_key(n));
    }
    for (const CursorName& c : CURSOR_NAMES)
        if (k.key == c.browser) return key(*machine::cursor_key(c.pc, !k.keypad));
    if (k.key == "Enter")
        return key(k.keypad || k.code == "NumpadEnter" ? machine::keys::KP_ENTER
                                                       : machine::keys::ENTER);
    if (k.key == "Escape") return key(machine::keys::ESC);
    if (k.key == "Tab") return key(k.shift ? KeyStroke{0x00, 0x0F} : machine::keys::TAB);
    if (k.key == "Backspace") return key(machine::keys::BACKSPACE);
    return character(k);
}

} // namespace frontend
