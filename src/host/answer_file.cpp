/*
 * Converts between the text of an answer file and its name and value pairs. parse_answer_file cuts
 * the text into lines and read_value takes the value out of each; a bad line yields one finding
 * and reading goes on. answer_file_line works the other way, adding the quotes that read_value
 * strips.
 */
#include "host/answer_file.hpp"

namespace host {

namespace {

bool blank(char c) {
    return c == ' ' || c == '\t';
}

// A carriage return is dropped at the end only, which lets files with CR LF line ends read like
// the others.
std::string_view trim(std::string_view s) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && (blank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The value of one line, or a finding's text in `why`.
bool read_value(std::string_view raw, std::string& value, std::string& why) {
    if (raw.empty()) {
        why = "no value after '='";
        return false;
    }
    if (raw.front() != '"') {
        value = raw;
        return true;
    }
    // The last quote closes the value, so quotes inside need no escape: "a "b" c" gives a "b" c.
    // Position 0 means that only the opening quote was found.
    const std::size_t close = raw.rfind('"');
    if (close == 0) {
        why = "the value has no closing quote";
        return false;
    }
    const std::string_view rest = trim(raw.substr(close + 1));
    if (!rest.empty() && rest.front() != '#') {
        why = "only a comment may follow the closing quote";
        return false;
    }
    value = raw.substr(1, close - 1);
    return true;
}

} // namespace

std::string finding_line(const std::string& file, const Finding& f) {
    std::string out = file;
    if (f.line > 0) out += ":" + std::to_string(f.line);
    out += ": ";
    if (!f.question.empty()) out += f.question + ": ";
    return out + f.text;
}

ParsedAnswerFile parse_answer_file(std::string_view text) {
    ParsedAnswerFile out;
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Counted before blank and comment lines are skipped, so findings carry the line number an
        // editor shows.
        ++number;
        if (line.empty() || line.front() == '#') continue;
        const std::size_t eq = line.find('=');
        const std::string_view name = trim(line.substr(0, eq));
        if (eq == std::string_view::npos || name.empty() ||
            name.find_first_of(" \t") != std::string_view::npos) {
            out.findings.push_back({number, "", "expected NAME = VALUE"});
            continue;
        }
        AnswerLine a{number, std::string(name), {}};
        std::string why;
        if (read_value(trim(line.substr(eq + 1)), a.value, why))
            out.lines.push_back(std::move(a));
        else
            out.findings.push_back({number, std::string(name), why});
    }
    return out;
}

std::string answer_file_line(std::string_view name, std::string_view value, bool quote) {
    // Without quotes, parsing would trim outer blanks, refuse an empty value and take a leading
    // quote for a delimiter. The empty test must precede front() and back().
    quote = quote || value.empty() || blank(value.front()) || blank(value.back()) ||
            value.front() == '"';
    std::string out(name);
    out += " = ";
    if (quote) out += '"';
    out += value;
    if (quote) out += '"';
    return out + "\n";
}

} // namespace host
