// Text from outside (paths, option values) made safe to print in a one-line
// message: a newline in a folder name must not start a second line, and no
// byte may reach the terminal as a control sequence.
#pragma once

#include <string>
#include <string_view>

namespace cli {

// Control characters (C0, DEL and the C1 code points) and bytes that are not
// part of valid UTF-8 become C escapes (\n, \r, \t, \xHH per byte); all else,
// the backslash of DOS paths included, stays as it is.
std::string printable(std::string_view text);

// "program: message" on standard error, with the message made printable.
void print_error(std::string_view program, std::string_view message);

} // namespace cli
