/*
 * Wraps option descriptions between words to fit beside the name column.
 */
#include "cli/help_formatter.hpp"

#include <sstream>

namespace cli {

std::string wrap_text(const std::string& text, std::size_t width) {
    std::istringstream words(text);
    std::string word, out;
    std::size_t line = 0;
    while (words >> word) {
        // The 1 counts the joining space: at width 10, a line of 6 takes a word of 3 but not 4. A
        // word longer than width stays whole on its own line.
        if (line > 0 && line + 1 + word.size() > width) {
            out += '\n';
            line = 0;
        } else if (line > 0) {
            out += ' ';
            ++line;
        }
        out += word;
        line += word.size();
    }
    return out;
}

HelpFormatter::HelpFormatter() {
    column_width(NAME_COLUMN);
}

std::string HelpFormatter::make_option_desc(const CLI::Option* option) const {
    // Subcommand options sit two columns further in.
    return wrap_text(CLI::Formatter::make_option_desc(option), LINE_WIDTH - NAME_COLUMN - 2);
}

} // namespace cli
