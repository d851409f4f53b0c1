// The tl5pack commands; each gives the process exit status.
#pragma once

#include <string>
#include <vector>

namespace tl5pack {

enum { EXIT_OK = 0, EXIT_FAILED = 1, EXIT_USAGE = 2 };

int run_command(const std::vector<std::string>& args);

} // namespace tl5pack
