// A folder tree as text, to hold it against itself later: every path below
// it (relative to it) with its bytes and, unless only the bytes count, its
// mode and modification time.
#pragma once

#include <string>

namespace tl5test {

std::string tree_state(const std::string& dir, bool bytes_only = false);

} // namespace tl5test
