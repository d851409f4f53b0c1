// The commands of one AT command line: letters with an optional number
// (E1, X4), & commands (&C1), S registers (S7=30, S0?) and the dial command,
// which takes the rest of the line. Blanks between commands are ignored,
// letters may be of either case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace machine {

struct AtCommand {
    char name = 0;          // the upper-case letter (after '&' for an & command)
    bool ampersand = false; // &C, &D, &F
    // The digits after the letter (the register of S); none: taken as 0.
    // A long run of digits saturates, so it can only be out of range.
    std::optional<unsigned> number;
    char s_op = 0;        // S: '=' (set to s_value) or '?' (query)
    unsigned s_value = 0; // S with '=': the value (no digits: 0)
    std::string dial;     // D: the rest of the line, as typed
};

// Parses what follows "AT" on a command line (without its CR). Nothing when
// the line holds what is no command (a stray character, S without = or ?).
std::optional<std::vector<AtCommand>> parse_at_line(std::string_view line);

} // namespace machine
