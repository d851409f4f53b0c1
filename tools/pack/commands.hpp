// The tl5pack command line: one subcommand per job; the result is the
// process exit status (cli/exit_status.hpp).
#pragma once

namespace tl5pack {

// Throws cli::HelpRequested and cli::UsageError as cli::parse does.
int run_command(int argc, const char* const* argv);

} // namespace tl5pack
