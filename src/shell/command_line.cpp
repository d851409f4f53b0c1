/*
 * Cuts a batch line into command and tail, and a tail into words; next_word moves the caller's pos
 * past the word it returns, so repeated calls walk the tail.
 */
#include "shell/command_line.hpp"

#include "machine/drives/letter_case.hpp"

namespace shell {

namespace {

// A name ends at more characters than a word does: "dir/w" splits into "dir" and "/w", while
// next_word would keep "dir/w" whole.
bool ends_name(char c) {
    return is_separator(c) || c == '/' || c == '+' || c == '<' || c == '>' || c == '|' || c == '"';
}

} // namespace

bool is_separator(char c) {
    return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '=';
}

Command split_command(const std::string& line) {
    std::size_t i = 0;
    while (i < line.size() && is_separator(line[i])) ++i;
    std::size_t end = i;
    while (end < line.size() && !ends_name(line[end])) ++end;
    Command c{line.substr(i, end - i), line.substr(end)};
    // ECHO. prints what follows the dot, even nothing.
    constexpr std::size_t ECHO_LEN = 4;
    // A dot does not end a name, so "echo.hi" arrives here whole and becomes ECHO with the tail
    // ".hi".
    if (c.name.size() > ECHO_LEN && c.name[ECHO_LEN] == '.' &&
        machine::upper(c.name.substr(0, ECHO_LEN)) == "ECHO") {
        c.tail = c.name.substr(ECHO_LEN) + c.tail;
        c.name.resize(ECHO_LEN);
    }
    return c;
}

std::string next_word(const std::string& s, std::size_t& pos) {
    while (pos < s.size() && is_separator(s[pos])) ++pos;
    const std::size_t start = pos;
    while (pos < s.size() && !is_separator(s[pos])) ++pos;
    return s.substr(start, pos - start);
}

std::string rest_after(const std::string& s, std::size_t pos) {
    while (pos < s.size() && is_separator(s[pos])) ++pos;
    return pos < s.size() ? s.substr(pos) : std::string{};
}

} // namespace shell
