// Text from the command line shown in a one-line message: control
// characters could break the line or drive the terminal, so they are shown
// as escapes.
#pragma once

#include <string>
#include <string_view>

namespace host {

// "\n" -> "\\n", ESC -> "\\x1b", a backslash -> two; other bytes unchanged.
std::string printable(std::string_view text);

} // namespace host
