/*
 * Turns the text of the settings file into PortSettings and takes the port out of the command
 * line. parse_settings splits the text, checks the lines in order and returns at the first bad
 * one, so a message names one problem. It fills a local copy, and the caller's struct is untouched
 * unless the checks all pass.
 */
#include "settings_reader.hpp"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <strings.h>
#include <vector>

namespace standin {

namespace {

constexpr int LINE_COUNT = 7;
constexpr int COLOUR_COUNT = 11;

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (const char c : text) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(std::move(line));
            // A moved-from string has no specified content, so it is cleared before the next line
            // is collected.
            line.clear();
        } else {
            line += c;
        }
    }
    // A last line without a line feed still counts: "a\nb" and "a\nb\n" both give two lines.
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

bool parse_integer(const std::string& s, long& out) {
    // strtol would skip leading blanks and read empty text as 0 without an error, so both are
    // refused first.
    if (s.empty() || std::isspace(static_cast<unsigned char>(s.front()))) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtol(s.c_str(), &end, 10);
    // errno catches a number too large for long, and *end catches trailing text: "9600x" stops at
    // the x.
    return errno == 0 && *end == '\0';
}

bool is_colour_list(const std::string& s) {
    int count = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = s.find(',', start);
        // After the last comma the length is huge, and substr then takes the rest. A trailing
        // comma leaves an empty item, which parse_integer refuses.
        const std::string item = s.substr(start, comma - start);
        long value = 0;
        if (!parse_integer(item, value) || item[0] == '+' || item[0] == '-' || value > 255)
            return false;
        ++count;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return count == COLOUR_COUNT;
}

} // namespace

std::string parse_settings(const std::string& text, PortSettings& out) {
    const std::vector<std::string> lines = split_lines(text);
    if (lines.size() != LINE_COUNT)
        return "expected 7 lines, found " + std::to_string(lines.size());
    PortSettings s;
    s.port = lines[0];
    if (s.port.empty()) return "line 1: no port";
    if (!parse_integer(lines[1], s.port_number))
        return "line 2: port number is not an integer: " + lines[1];
    s.modem = lines[2];
    if (!parse_integer(lines[3], s.baud_rate) || s.baud_rate <= 0)
        return "line 4: baud rate is not a positive integer: " + lines[3];
    if (lines[4] != "T" && lines[4] != "P")
        return "line 5: dialing method is not T or P: " + lines[4];
    s.dial_method = lines[4][0];
    if (lines[5] != "F") return "line 6: expected F, found " + lines[5];
    s.colours = lines[6];
    if (s.colours != "mono" && !is_colour_list(s.colours))
        return "line 7: colour scheme is neither mono nor eleven numbers: " + s.colours;
    out = s;
    return {};
}

std::string setport_argument(const std::vector<std::string>& args) {
    if (args.size() == 2 && strcasecmp(args[0].c_str(), "setport") == 0) return args[1];
    if (args.size() != 1) return {};
    const std::string& arg = args[0];
    constexpr std::size_t KEYWORD = 7; // "setport"
    if (arg.size() <= KEYWORD + 1 || strncasecmp(arg.c_str(), "setport", KEYWORD) != 0 ||
        arg[KEYWORD] != ' ')
        return {};
    // Extra blanks around the port are dropped: "setport  COM2 " gives "COM2", and nothing but
    // blanks gives an empty string.
    std::size_t start = arg.find_first_not_of(' ', KEYWORD);
    std::size_t end = arg.find_last_not_of(' ');
    return start == std::string::npos ? std::string{} : arg.substr(start, end - start + 1);
}

} // namespace standin
