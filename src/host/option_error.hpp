// Unusable host options: the host prints the one-line message and ends
// with status 64 (cli::STATUS_USAGE).
#pragma once

#include "cli/command_line.hpp"

namespace host {

using OptionError = cli::UsageError;

} // namespace host
