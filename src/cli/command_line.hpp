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
// STATUS_USAGE. The line ends with a pointer to the --help that tells more:
// the program's own unless `command` names a subcommand ("tl5pack mkdist").
class UsageError : public std::runtime_error {
  public:
    explicit UsageError(const std::string& message, std::string command = {})
        : std::runtime_error(message), command_(std::move(command)) {}
    // A refusal that --help would not help with (a terminal that cannot
    // show the screen): its line says itself what to do.
    static UsageError without_help(const std::string& message) {
        UsageError e(message);
        e.points_to_help_ = false;
        return e;
    }
    const std::string& command() const { return command_; }
    bool points_to_help() const { return points_to_help_; }

  private:
    std::string command_;
    bool points_to_help_ = true;
};

// --help or --version: the text goes to standard output, status 0.
struct HelpRequested {
    std::string text;
};

// "tl5ins 1.0.0": the first line of --version.
std::string version_line(std::string_view program);

// Adds --version and the common help layout to an app named after its program.
void set_up(CLI::App& app);

// Every option that takes a value refuses an empty one, unless it is
// marked here: one whose empty value means something (an empty list).
CLI::Option* may_be_empty(CLI::Option* option);

// Parses argv into the app's options. Throws HelpRequested for --help (the
// help of every subcommand included) and --version, UsageError for the rest:
// an unknown word, a value given to a flag (--flag=yes, --help=x), an empty
// value, a value that is not one of the choices.
void parse(CLI::App& app, int argc, const char* const* argv);

// Runs a program's body and turns what it throws into the common statuses:
// HelpRequested -> its text on stdout, 0; UsageError -> "program: line; see
// program --help" on stderr, 64; any other exception -> "program: what" on
// stderr, 70. The lines are printed through print_error (cli/printable.hpp).
int run_main(std::string_view program, const std::function<int()>& body);

} // namespace cli
