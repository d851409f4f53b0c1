// Upper case and case-blind comparison as DOS names and command words take
// them: only a-z change, every other byte stays as it is.
#pragma once

#include <string>
#include <string_view>

namespace machine {

char upper(char c);
std::string upper(std::string_view s);
bool same_name(std::string_view a, std::string_view b);

} // namespace machine
