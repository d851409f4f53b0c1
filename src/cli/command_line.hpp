// The command line of every program here: CLI11 with the same --help and
// --version, one-line usage errors and the same exit statuses.
#pragma once

#include "cli/exit_status.hpp"

#include <CLI/CLI.hpp>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace cli {

// An unusable command line: the program prints the line and ends with
// STATUS_USAGE.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// --help or --version: the text goes to standard output, status 0.
struct HelpRequested {
    std::string text;
};

// "tl5ins 1.0.0": the first line of --version.
std::string version_line(std::string_view program);

// Adds --version and the common help layout to an app named after its program.
void set_up(CLI::App& app);

// Parses argv into the app's options. Throws HelpRequested for --help (the
// help of every subcommand included) and --version, UsageError for the rest.
void parse(CLI::App& app, int argc, const char* const* argv);

// Runs a program's body and turns what it throws into the common statuses:
// HelpRequested -> its text on stdout, 0; UsageError -> "program: line" on
// stderr, 64; any other exception -> "program: what" on stderr, 70. The
// lines are printed through print_error (cli/printable.hpp).
int run_main(std::string_view program, const std::function<int()>& body);

} // namespace cli
