// tl5prog: a stand-in for the installed program. It sets up nothing real;
// it checks what the installer handed over and says what it would set up.
#include "cli/command_line.hpp"
#include "cli/printable.hpp"
#include "settings_reader.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <strings.h>

namespace {

constexpr const char* FOOTER =
    R"(Run in the folder that holds the settings file ins_$$$, as the installer
leaves it: tl5prog reads the file and sets up the port it names.

Exit status:
  0     the port is set up as the settings file says
  1     the settings file is missing, malformed, or names another port
  64    unusable command line (one line says what is wrong)

Example:
  tl5prog "setport COM2"
)";

// The port of the "setport PORT" command line; throws cli::UsageError.
std::string parse_command_line(int argc, const char* const* argv) {
    CLI::App app("Stand-in for the installed TelvoraLink/5 program", "tl5prog");
    cli::set_up(app);
    app.footer(FOOTER);
    std::vector<std::string> words;
    app.add_option("COMMAND", words, "setport PORT, as one argument or two")->required();
    cli::parse(app, argc, argv);
    std::string port = standin::setport_argument(words);
    if (port.empty()) throw cli::UsageError("expected \"setport PORT\"");
    return port;
}

} // namespace

int main(int argc, char** argv) {
    return cli::run_main("tl5prog", [&] {
        const std::string port = parse_command_line(argc, argv);
        std::ifstream in("ins_$$$", std::ios::binary);
        if (!in) {
            cli::print_error("tl5prog", "no settings file ins_$$$ in the current directory");
            return cli::STATUS_FAILED;
        }
        std::ostringstream text;
        text << in.rdbuf();
        standin::PortSettings settings;
        if (const std::string problem = standin::parse_settings(text.str(), settings);
            !problem.empty()) {
            cli::print_error("tl5prog", "ins_$$$: " + problem);
            return cli::STATUS_FAILED;
        }
        if (strcasecmp(port.c_str(), settings.port.c_str()) != 0) {
            cli::print_error("tl5prog",
                             "setport " + port + ", but the settings name port " + settings.port);
            return cli::STATUS_FAILED;
        }
        std::printf("%s\n", standin::describe(settings).c_str());
        return cli::STATUS_OK;
    });
}
