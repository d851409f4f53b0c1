// The modem's phonebook: which TCP peer answers a dialled number. A file of
// "NUMBER HOST:PORT" lines; the number may be written with blanks, dashes
// and parentheses, which do not count, nor do the dial modifiers in a dial
// command (T, P, W, the pause ",", "@" and the flash "!").
#pragma once

#include "machine/config.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace machine {

// The number as dialled: what remains of it without the characters that
// do not count, in upper case.
std::string dialled_number(std::string_view number);

// Reads a phonebook file's text; blank lines and lines that start with #
// are skipped. Empty when every line is good, else "line N: why".
std::string parse_phonebook(std::string_view text, std::vector<PhonebookEntry>& out);

// The entry of a number (as dialled_number gives it), or nullptr.
const PhonebookEntry* find_number(const std::vector<PhonebookEntry>& book, std::string_view number);

} // namespace machine
