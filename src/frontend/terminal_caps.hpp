// What the terminal can do, asked before the terminal front end takes it.
#pragma once

namespace frontend {

// True when stdout is a terminal whose description has 8 colours or more.
bool terminal_has_colour();

} // namespace frontend
