// Key scripts: what a headless run types, written as blank-separated tokens:
// key names (Enter, Up, F1 ...), any keystroke by its codes (key:E048: the
// character code E0h, scan code 48h), quoted texts ('c:\tl5' or "it's", no
// escapes), disk changes (disk A:2 puts the second disk into A:, disk
// A:none empties it) and waits (wait "TEXT" holds the rest until TEXT is on
// the screen).
#pragma once

#include "machine/keyboard.hpp"

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace frontend {

struct ScriptItem {
    enum class Kind { Key, Disk, Wait };
    Kind kind = Kind::Key;
    machine::KeyStroke key; // Kind::Key
    char drive = 0;         // Kind::Disk: the drive letter, upper case
    int disk = -1;          // Kind::Disk: index from 0 into the drive's disks; -1: empty
    std::string text;       // Kind::Wait: what must be on the screen, UTF-8
    bool operator==(const ScriptItem&) const = default;
};

class KeyScriptError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Throws KeyScriptError naming the offending token.
std::vector<ScriptItem> parse_key_script(std::string_view script);

// The keystrokes that type a UTF-8 text, as a quoted text of a script does;
// throws KeyScriptError for a character no key types.
std::vector<machine::KeyStroke> keys_for_text(std::string_view text);

// The disks of removable drive `letter`; -1: there is no removable drive
// of that letter.
using DiskCounts = std::function<int(char letter)>;

// A `disk X:N` that names a disk drive X lacks makes the whole script bad:
// throws KeyScriptError naming the first such token.
void check_script_disks(const std::vector<ScriptItem>& script, const DiskCounts& disks);

} // namespace frontend
