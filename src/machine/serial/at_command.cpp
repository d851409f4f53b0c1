/*
 * Splits the text after "AT" into commands in one pass from left to right. A cursor hands out
 * characters and numbers, skipping spaces before each, and the parse loop builds one command per
 * round from them. A piece that fits no command discards the whole list, so the caller gets either
 * the complete line or nothing.
 */
#include "machine/serial/at_command.hpp"

#include <algorithm>
#include <cctype>

namespace machine {

namespace {

constexpr unsigned NUMBER_LIMIT = 100000;

class Cursor {
  public:
    explicit Cursor(std::string_view text) : text_(text) {}
    bool done() {
        skip_blanks();
        return at_ == text_.size();
    }
    char peek() {
        skip_blanks();
        // The NUL at the end is neither a letter nor an S operator, so a line that stops after "&"
        // or "S7" is refused without a separate check.
        return at_ < text_.size() ? text_[at_] : '\0';
    }
    char next() {
        const char c = peek();
        if (at_ < text_.size()) ++at_;
        return c;
    }
    std::optional<unsigned> number() {
        skip_blanks();
        if (at_ == text_.size() || !is_digit(text_[at_])) return std::nullopt;
        unsigned value = 0;
        while (at_ < text_.size() && is_digit(text_[at_])) {
            // Clamping at every digit keeps the product from overflowing: 99999 followed by 9
            // gives 999999, cut to 100000.
            value = std::min(value * 10 + static_cast<unsigned>(text_[at_] - '0'), NUMBER_LIMIT);
            ++at_;
            // Spaces may split a number: "S1 2=5" sets register 12.
            skip_blanks();
        }
        return value;
    }
    std::string rest() {
        // No blanks are skipped here, so "D 55" yields " 55".
        std::string r(text_.substr(at_));
        at_ = text_.size();
        return r;
    }

  private:
    static bool is_digit(char c) { return c >= '0' && c <= '9'; }
    void skip_blanks() {
        while (at_ < text_.size() && text_[at_] == ' ') ++at_;
    }
    std::string_view text_;
    std::size_t at_ = 0;
};

char upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

std::optional<std::vector<AtCommand>> parse_at_line(std::string_view line) {
    std::vector<AtCommand> commands;
    Cursor in(line);
    while (!in.done()) {
        AtCommand cmd;
        char c = in.next();
        if (c == '&') {
            cmd.ampersand = true;
            c = in.next();
        }
        if (!is_letter(c)) return std::nullopt;
        cmd.name = upper(c);
        if (cmd.name == 'D' && !cmd.ampersand) {
            cmd.dial = in.rest();
            commands.push_back(std::move(cmd));
            break;
        }
        cmd.number = in.number();
        if (cmd.name == 'S' && !cmd.ampersand) {
            if (!cmd.number) return std::nullopt;
            cmd.s_op = in.next();
            if (cmd.s_op == '=')
                cmd.s_value = in.number().value_or(0);
            else if (cmd.s_op != '?')
                return std::nullopt;
        }
        commands.push_back(std::move(cmd));
    }
    return commands;
}

} // namespace machine
