/*
 * Matches keys one at a time; the state and the partial line outlive each call, so a command may
 * arrive split over several.
 */
#include "typed_commands.hpp"

namespace standin {

namespace {

// Counts the "AT" too. Keys past it are dropped, but CR still completes the line.
constexpr std::size_t LONGEST_LINE = 256;

bool is(char c, char upper) {
    return c == upper || c == upper - 'A' + 'a';
}

} // namespace

// Read the way a modem reads them: whatever comes before "AT" is no part of
// a command.
std::vector<std::string> TypedCommands::take(std::string_view keys) {
    std::vector<std::string> lines;
    for (const char c : keys) {
        switch (state_) {
        case State::Idle:
            if (is(c, 'A')) state_ = State::GotA;
            break;
        case State::GotA:
            if (is(c, 'T')) {
                state_ = State::InLine;
                // Capitals even if "at" was typed; what follows keeps its case.
                line_ = "AT";
            } else if (c == '/') {
                lines.emplace_back("A/");
                state_ = State::Idle;
            } else if (!is(c, 'A')) {
                // A repeated A stays in GotA, so "AAT" still opens a line.
                state_ = State::Idle;
            }
            break;
        case State::InLine:
            if (c == '\r') {
                lines.push_back(line_);
                state_ = State::Idle;
            } else if (c == '\b') {
                // Backspace stops at the "AT" prefix.
                if (line_.size() > 2) line_.pop_back();
            } else if (line_.size() < LONGEST_LINE) {
                line_ += c;
            }
            break;
        }
    }
    return lines;
}

} // namespace standin
