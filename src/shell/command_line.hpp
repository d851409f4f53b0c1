// Splitting batch lines into a command word and its tail, as COMMAND.COM does.
#pragma once

#include <string>

namespace shell {

struct Command {
    std::string name; // as written
    std::string tail; // everything after the name, delimiter included
};

// Leading separators are skipped; the name ends at a blank or a DOS
// delimiter. "echo." is ECHO with the tail ".".
Command split_command(const std::string& line);

// The next word of a tail from pos on (separators skipped), or empty.
std::string next_word(const std::string& s, std::size_t& pos);
// The text from pos on without its leading separators.
std::string rest_after(const std::string& s, std::size_t pos);

bool is_separator(char c);

} // namespace shell
