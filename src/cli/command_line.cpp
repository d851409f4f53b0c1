/*
 * Turns argv into an app's options, and failures into a printed line and an exit status. set_up is
 * called first and adds --version. parse then either fills the options or throws HelpRequested or
 * UsageError, so it has to run inside the body given to run_main, which catches both.
 */
#include "cli/command_line.hpp"

#include "cli/help_formatter.hpp"
#include "cli/printable.hpp"
#include "cli/usage_checks.hpp"

#include <cstdio>
#include <exception>

namespace cli {

std::string version_line(std::string_view program) {
    return std::string(program) + " " TL5_VERSION;
}

void set_up(CLI::App& app) {
    app.set_help_flag("-h,--help", "print this help and exit");
    app.set_version_flag("--version", version_line(app.get_name()), "print the version and exit");
    app.formatter(std::make_shared<HelpFormatter>());
}

void parse(CLI::App& app, int argc, const char* const* argv) {
    // Both come before app.parse: the first reads argv itself, the second adds checks that CLI11
    // runs while it parses.
    detail::refuse_flag_values(app, argc, argv);
    detail::refuse_empty_values(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        throw HelpRequested{app.help("", CLI::AppFormatMode::All)};
    } catch (const CLI::CallForAllHelp&) {
        throw HelpRequested{app.help("", CLI::AppFormatMode::All)};
    } catch (const CLI::CallForVersion&) {
        throw HelpRequested{version_line(app.get_name()) + "\n"};
    } catch (const CLI::ParseError& e) {
        // CLI11's help and version calls derive from ParseError too, so this handler has to stay
        // after theirs.
        throw UsageError(detail::describe(app, e), detail::help_command(app));
    }
}

int run_main(std::string_view program, const std::function<int()>& body) {
    try {
        return body();
    } catch (const HelpRequested& help) {
        std::fputs(help.text.c_str(), stdout);
        return STATUS_OK;
    } catch (const UsageError& e) {
        std::string line = e.what();
        if (e.points_to_help())
            line +=
                "; see " + (e.command().empty() ? std::string(program) : e.command()) + " --help";
        print_error(program, line);
        return STATUS_USAGE;
    } catch (const std::exception& e) {
        print_error(program, e.what());
        return STATUS_INTERNAL;
    }
}

} // namespace cli
