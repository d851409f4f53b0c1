// tl5prog: a stand-in for the installed program. It sets up nothing real;
// it checks what the installer handed over and says what it would set up.
#include "settings_reader.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <strings.h>

namespace {

constexpr int STATUS_USAGE = 2;
constexpr int STATUS_BAD_SETTINGS = 1;

} // namespace

int main(int argc, char** argv) {
    const std::string port = standin::setport_argument(argc, argv);
    if (port.empty()) {
        std::fputs("usage: tl5prog \"setport PORT\"\n", stderr);
        return STATUS_USAGE;
    }
    std::ifstream in("ins_$$$", std::ios::binary);
    if (!in) {
        std::fputs("tl5prog: no settings file ins_$$$ in the current directory\n", stderr);
        return STATUS_BAD_SETTINGS;
    }
    std::ostringstream text;
    text << in.rdbuf();
    standin::PortSettings settings;
    if (const std::string problem = standin::parse_settings(text.str(), settings);
        !problem.empty()) {
        std::fprintf(stderr, "tl5prog: ins_$$$: %s\n", problem.c_str());
        return STATUS_BAD_SETTINGS;
    }
    if (strcasecmp(port.c_str(), settings.port.c_str()) != 0) {
        std::fprintf(stderr, "tl5prog: setport %s, but the settings name port %s\n", port.c_str(),
                     settings.port.c_str());
        return STATUS_BAD_SETTINGS;
    }
    std::printf("%s\n", standin::describe(settings).c_str());
    return 0;
}
