// What the terminal can do, read from its terminfo description before the
// terminal front end takes it.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace frontend {

struct TerminalInfo {
    bool known = false;       // the description was found
    bool addressable = false; // it can move the cursor (and is no hardcopy terminal)
    int colours = 0;
    // The key capabilities the description has: name ("kcuu1") and bytes.
    std::vector<std::pair<std::string, std::string>> keys;
    // Cursor shapes (empty where the terminal has no way to set them).
    std::string cursor_block, cursor_underline, cursor_reset;
    // Around a new window title (empty: the terminal has no title).
    std::string title_start, title_end;
    // Saves and restores the title around the run (xterm's title stack);
    // without one, restore is the terminal's dsl, which clears the title.
    std::string title_save, title_restore;
};

// The description of `term` (null: $TERM) for the terminal on fd.
TerminalInfo read_terminal_info(const char* term, int fd);

} // namespace frontend
