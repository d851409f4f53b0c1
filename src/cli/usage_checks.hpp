// What cli::parse adds to CLI11: the checks it does not make, and one line
// for each error that names the word at fault.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace cli::detail {

// Refuses a value given to a flag (--z404=yes, --help=x): CLI11 would take
// it as true or false, or ignore it.
void refuse_flag_values(CLI::App& app, int argc, const char* const* argv);

// Makes every option and argument that takes a value refuse an empty one,
// unless may_be_empty marked it.
void refuse_empty_values(CLI::App& app);

// The line for a parse error: the unknown word first when there is one, as
// CLI11 would report a missing argument before it.
std::string describe(CLI::App& app, const CLI::ParseError& error);

// "tl5pack mkdist" when a subcommand was chosen, else "": whose --help tells more.
std::string help_command(CLI::App& app);

} // namespace cli::detail
