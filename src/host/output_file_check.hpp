// Files the host writes during a run (the screen log and the like) are
// checked with the options, before anything is created: a path that cannot
// be written is a bad option, and a bad option leaves nothing behind.
#pragma once

#include <string>
#include <string_view>

namespace host {

// Throws OptionError "cannot write <what> <path>: <reason>" unless path is an
// existing writable file or a new name in a writable folder. Creates nothing.
void check_output_file(std::string_view what, const std::string& path);

} // namespace host
