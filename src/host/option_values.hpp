// The values of the host options that need more than a word: numbers,
// drive letters, port lists, program mappings.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace host {

// A decimal byte count up to max; `what` names the option in the message.
std::uint64_t parse_count(std::string_view text, std::string_view what,
                          std::uint64_t max = UINT64_MAX);

// "A:" or "a" -> 'A'.
char parse_drive_letter(std::string_view text, std::string_view what);

// "COM2" (COM1 to COM8, any case) -> 2.
int parse_com_name(std::string_view text, std::string_view what);

// "COM1,COM2" (COM1 to COM8, any case; empty or "none" for no port) -> {1, 2}.
std::set<int> parse_com_list(std::string_view list, std::string_view what);

// FILE=CMD -> the program file name in upper case and the host command.
std::pair<std::string, std::string> parse_program_option(std::string_view arg);

} // namespace host
