#include "machine/keymap.hpp"

#include "machine/drives/letter_case.hpp"

#include <array>

namespace machine {

namespace {

// Scan codes of the printable ASCII characters 20h to 7Eh, shifted and
// unshifted forms sharing their key's code.
constexpr std::array<std::uint8_t, 95> PRINTABLE_SCAN = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, // space ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35, // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, // 0 1 2 3 4 5 6 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35, // 8 9 : ; < = > ?
    0x03,                                           // @
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, // A B C D E F G H
    0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, // I J K L M N O P
    0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, // Q R S T U V W X
    0x15, 0x2C,                                     // Y Z
    0x1A, 0x2B, 0x1B, 0x07, 0x0C, 0x29,             // [ \ ] ^ _ `
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, // a b c d e f g h
    0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, // i j k l m n o p
    0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, // q r s t u v w x
    0x15, 0x2C,                                     // y z
    0x1A, 0x2B, 0x1B, 0x29,                         // { | } ~
};

struct NamedScan {
    std::string_view name;
    std::uint8_t scan;
};

constexpr std::array<NamedScan, 10> CURSOR_KEYS = {{
    {"Home", 0x47},
    {"Up", 0x48},
    {"PgUp", 0x49},
    {"Left", 0x4B},
    {"Right", 0x4D},
    {"End", 0x4F},
    {"Down", 0x50},
    {"PgDn", 0x51},
    {"Ins", 0x52},
    {"Del", 0x53},
}};

struct NamedKey {
    std::string_view name;
    KeyStroke key;
};

constexpr std::array<NamedKey, 6> OTHER_KEYS = {{
    {"Enter", keys::ENTER},
    {"KpEnter", keys::KP_ENTER},
    {"Esc", keys::ESC},
    {"Tab", keys::TAB},
    {"Backspace", keys::BACKSPACE},
    {"Ctrl+C", keys::CTRL_C},
}};

} // namespace

std::optional<KeyStroke> key_for_char(char c) {
    const auto ch = static_cast<std::uint8_t>(c);
    if (ch >= 0x20 && ch <= 0x7E) return KeyStroke{ch, PRINTABLE_SCAN[ch - 0x20]};
    switch (ch) {
    case 0x0D: return keys::ENTER;
    case 0x1B: return keys::ESC;
    case 0x09: return keys::TAB;
    case 0x08: return keys::BACKSPACE;
    default: break;
    }
    // Ctrl+letter gives the letter's position in the alphabet on that key.
    if (ch >= 0x01 && ch <= 0x1A) return KeyStroke{ch, PRINTABLE_SCAN['a' + ch - 1 - 0x20]};
    return std::nullopt;
}

std::optional<KeyStroke> cursor_key(std::string_view name, bool grey) {
    for (const NamedScan& k : CURSOR_KEYS)
        if (same_name(k.name, name)) return KeyStroke{grey ? keys::GREY : std::uint8_t{0}, k.scan};
    return std::nullopt;
}

std::optional<KeyStroke> function_key(int n) {
    if (n >= 1 && n <= 10) return KeyStroke{0, static_cast<std::uint8_t>(0x3A + n)};
    if (n == 11 || n == 12) return KeyStroke{0, static_cast<std::uint8_t>(0x85 + n - 11)};
    return std::nullopt;
}

std::optional<KeyStroke> named_key(std::string_view name) {
    for (const NamedKey& k : OTHER_KEYS)
        if (same_name(k.name, name)) return k.key;
    return cursor_key(name);
}

} // namespace machine
