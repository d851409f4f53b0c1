/*
 * Looks up the host command mapped to a DOS name, without regard to case, and splits command text
 * into arguments. A program's tail follows quote and backslash rules; a command goes through the
 * simpler command_words().
 */
#include "machine/programs/programs.hpp"

#include "machine/drives/letter_case.hpp"

namespace machine {

Programs::Programs(const MachineConfig& cfg) {
    for (const auto& [name, command] : cfg.programs) map_[upper(name)] = command;
}

// The pointer leads into map_, so it must not outlive this object; null means no mapping.
const std::string* Programs::command_for(const std::string& dos_name) const {
    const auto it = map_.find(upper(dos_name));
    return it == map_.end() ? nullptr : &it->second;
}

// The tail x "a b" \"c gives three arguments: x, then a b, then "c.
std::vector<std::string> split_command_tail(const std::string& tail) {
    std::vector<std::string> args;
    std::size_t i = 0;
    const std::size_t n = tail.size();
    while (true) {
        while (i < n && (tail[i] == ' ' || tail[i] == '\t')) ++i;
        if (i >= n) break;
        std::string arg;
        bool quoted = false;
        // Blanks end an argument only outside quotes; an unclosed quote runs to the end of the
        // tail.
        while (i < n && (quoted || (tail[i] != ' ' && tail[i] != '\t'))) {
            if (tail[i] == '\\') {
                std::size_t slashes = 0;
                while (i < n && tail[i] == '\\') ++slashes, ++i;
                if (i < n && tail[i] == '"') {
                    // 2n backslashes and a quote: n backslashes, the quote
                    // delimits; 2n+1: n backslashes and a literal quote.
                    arg.append(slashes / 2, '\\');
                    // Three backslashes and a quote give one backslash and a literal quote. With
                    // two, the quote stays unread and the next round toggles quoted.
                    if (slashes % 2 == 1) {
                        arg += '"';
                        ++i;
                    }
                } else {
                    arg.append(slashes, '\\');
                }
                continue;
            }
            if (tail[i] == '"') {
                // "" inside a quoted argument is one literal quote.
                if (quoted && i + 1 < n && tail[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            arg += tail[i++];
        }
        // Pushed even when empty, so "" passes an empty argument.
        args.push_back(std::move(arg));
    }
    return args;
}

// Splits at blanks alone; quotes and backslashes are ordinary characters here.
std::vector<std::string> command_words(const std::string& command) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : command) {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) words.push_back(std::move(word));
            // Gives the moved-from string a known empty state before it is filled again.
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

} // namespace machine
