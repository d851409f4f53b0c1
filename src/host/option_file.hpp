// Files that options name for the host to read whole (a key script, the
// answers of a run): read with a bound, so that /dev/zero or an endless
// pipe is refused instead of filling the memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// The most such a file may hold: 1 MiB, far more than the keys or answers
// of any run (a whole installation's recording is under 1 KB).
constexpr std::size_t OPTION_FILE_LIMIT = std::size_t{1} << 20;

// The whole of the file at `path`, which `option` ("--keys-file") names.
// Throws OptionError "OPTION PATH: why" when it cannot be read, is a
// directory, or holds more than `limit` bytes (read no further than that).
// A pipe is read to its end within the same bound.
std::string read_option_file(std::string_view option, const std::string& path,
                             std::size_t limit = OPTION_FILE_LIMIT);

} // namespace host
