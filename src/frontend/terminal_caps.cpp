#include "frontend/terminal_caps.hpp"

// term.h defines macros with common names; it stays in this file.
#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace frontend {

bool terminal_has_colour() {
    if (isatty(STDOUT_FILENO) == 0) return false;
    int err = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &err) != OK) return false;
    const int colours = tigetnum("colors");
    del_curterm(cur_term);
    return colours >= 8;
}

} // namespace frontend
