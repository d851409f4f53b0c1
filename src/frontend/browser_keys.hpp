// A browser's keyboard events as the keys of a US PC keyboard, mapped as the
// terminal maps its byte sequences: grey and keypad cursor keys, function
// keys (F12, and Ctrl+F4, change the disk), Ctrl and Alt with a character
// key, the keypad with Num Lock on, and characters beyond ASCII that code
// page 437 has.
#pragma once

#include "frontend/terminal_key.hpp"

#include <string>

namespace frontend {

// What a KeyboardEvent says: its key and code values, the modifiers held,
// and whether it came from the numeric keypad (location 3).
struct BrowserKey {
    std::string key;
    std::string code;
    bool ctrl = false, alt = false, shift = false;
    bool keypad = false;
};

// The PC key, the disk change, or nothing (a modifier alone, a dead key, a
// key the PC keyboard lacks).
TermKey browser_key(const BrowserKey& k);

} // namespace frontend
