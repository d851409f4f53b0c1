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
    std::size_t at = 0;     // where its token starts in the script, for messages
    // The same keystroke, disk change or wait, wherever it was written.
    bool operator==(const ScriptItem& o) const {
        return kind == o.kind && key == o.key && drive == o.drive && disk == o.disk &&
               text == o.text;
    }
};

class KeyScriptError : public std::runtime_error {
  public:
    explicit KeyScriptError(const std::string& message, std::size_t at = 0)
        : std::runtime_error(message), at_(at) {}
    // Where the token at fault starts in the script.
    std::size_t at() const { return at_; }

  private:
    std::size_t at_;
};

// Throws KeyScriptError naming the offending token and where it starts.
std::vector<ScriptItem> parse_key_script(std::string_view script);

// The keystrokes that type a UTF-8 text, as a quoted text of a script does;
// throws KeyScriptError for a character no key types.
std::vector<machine::KeyStroke> keys_for_text(std::string_view text);

// The disks of removable drive `letter`; -1: there is no removable drive
// of that letter.
using DiskCounts = std::function<int(char letter)>;

// A `disk X:N` that names a disk drive X lacks makes the whole script bad:
// throws KeyScriptError naming the first such token (and where it starts).
void check_script_disks(const std::vector<ScriptItem>& script, const DiskCounts& disks);

} // namespace frontend
