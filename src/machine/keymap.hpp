// The US PC keyboard as the BIOS reports it: which character code and scan
// code a key gives. Letters are identified by key position, so 'y' and 'Y'
// share scan code 21; the keypad keys give character code 00h and the grey
// keys of the enhanced keyboard E0h, with the same scan codes.
#pragma once

#include "machine/keyboard.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace machine {

namespace keys {
constexpr std::uint8_t GREY = 0xE0;
constexpr KeyStroke ENTER{0x0D, 0x1C};
constexpr KeyStroke KP_ENTER{0x0D, 0xE0};
constexpr KeyStroke ESC{0x1B, 0x01};
constexpr KeyStroke TAB{0x09, 0x0F};
constexpr KeyStroke BACKSPACE{0x08, 0x0E};
constexpr KeyStroke CTRL_C{0x03, 0x2E};
} // namespace keys

// The keystroke that types an ASCII character (printable, or a control
// character that has a key: Enter, Tab, Backspace, Esc, Ctrl+letter);
// nullopt when no single key gives it.
std::optional<KeyStroke> key_for_char(char c);

// The editing and cursor keys by name (Up Down Left Right Home End PgUp PgDn
// Ins Del): the keypad key, or with grey the one of the separate block.
std::optional<KeyStroke> cursor_key(std::string_view name, bool grey = false);

// Function key n (1 to 12) with no shift key held.
std::optional<KeyStroke> function_key(int n);

// Every name of the key script grammar (Enter KpEnter Esc Tab Backspace and
// the cursor keys, in the keypad form), plus Ctrl+C; case matters not.
std::optional<KeyStroke> named_key(std::string_view name);

} // namespace machine
