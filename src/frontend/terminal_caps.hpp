// What the terminal can do, read from its terminfo description before the
// terminal front end takes it.
#pragma once

#include "frontend/line_drawing.hpp"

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
    // Around a new window title, and what saves and restores the title
    // around the run; all empty where the title could not come back (see
    // set_title_codes).
    std::string title_start, title_end;
    std::string title_save, title_restore;
    // The line-drawing set (smacs, rmacs, acsc).
    LineDrawingSet line_drawing;
};

// A terminal inside tmux or GNU screen: what its TERM, TMUX and STY say.
enum class Multiplexer { None, Tmux, Screen };
Multiplexer multiplexer_of(const char* term, const char* tmux, const char* sty);

// The title goes where it can come back at the end: xterm's title stack
// (terminfo's XT), which tmux has whatever TERM it sets. GNU screen has no
// stack, nor has a terminal whose title is its status line (tsl/dsl): there
// the title is left as it is.
void set_title_codes(TerminalInfo& info, bool xterm_titles, Multiplexer mux);

// The description of `term` (null: $TERM) for the terminal on fd; the
// multiplexer from the environment.
TerminalInfo read_terminal_info(const char* term, int fd);

} // namespace frontend
