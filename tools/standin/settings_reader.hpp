// The settings file the installer leaves in the target directory: seven
// lines, checked as the installed program needs them.
#pragma once

#include <string>
#include <vector>

namespace standin {

struct PortSettings {
    std::string port;       // line 1, e.g. COM2
    long port_number = 0;   // line 2
    std::string modem;      // line 3
    long baud_rate = 0;     // line 4, positive
    char dial_method = 'T'; // line 5, T or P
    std::string colours;    // line 7: "mono" or eleven numbers
};

// Parses the file's text (lines ending in CR LF or LF). Returns an empty
// string and fills out, or says what is wrong.
std::string parse_settings(const std::string& text, PortSettings& out);

// The port named by the command-line arguments: "setport PORT" as one
// argument or as two. Empty when the arguments are not a port set-up.
std::string setport_argument(const std::vector<std::string>& args);

} // namespace standin
