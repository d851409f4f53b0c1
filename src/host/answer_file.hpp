// The text of an answer file: `name = value` lines, `#` comment lines and
// blank lines. A value runs to the end of its line, blanks around it taken
// off; in double quotes it may hold them (up to the line's last quote, no
// escapes), and a comment may follow the closing quote.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host {

struct AnswerLine {
    int line = 0;
    std::string name;
    std::string value;
};

// Something an answer file gets wrong. line 0: the file as a whole; an
// empty question: the line as a whole.
struct Finding {
    int line = 0;
    std::string question;
    std::string text;
};
// "FILE:LINE: QUESTION: text", leaving out what the finding lacks.
std::string finding_line(const std::string& file, const Finding& f);

struct ParsedAnswerFile {
    std::vector<AnswerLine> lines;
    std::vector<Finding> findings; // lines that are no answer
};
ParsedAnswerFile parse_answer_file(std::string_view text);

// One line of an answer file, the value quoted when it needs it.
std::string answer_file_line(std::string_view name, std::string_view value, bool quote = false);

} // namespace host
