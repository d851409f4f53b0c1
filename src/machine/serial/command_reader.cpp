/*
 * Runs a three-state machine over single characters, gathering the text after "AT" until an event
 * tells the caller to act on it.
 */
#include "machine/serial/command_reader.hpp"

namespace machine {

CommandReader::Event CommandReader::take(char c, const ModemSettings& s, std::string& echo) {
    if (s.echo) echo += c;
    const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    switch (state_) {
    case State::Idle:
        if (upper == 'A') state_ = State::GotA;
        return Event::None;
    // A further A stays in this state, so "AAT" still opens a line.
    case State::GotA:
        if (upper == 'T') {
            state_ = State::InLine;
            // Cleared only when a new line opens, so "A/" finds the previous text intact.
            line_.clear();
            too_long_ = false;
        } else if (c == '/') {
            state_ = State::Idle;
            return Event::Repeat;
        } else if (upper != 'A') {
            state_ = State::Idle;
        }
        return Event::None;
    case State::InLine:
        // Both register tests precede the control-character filter, which would otherwise swallow
        // a CR or backspace.
        if (c == static_cast<char>(s.s[S_CR])) {
            state_ = State::Idle;
            return Event::Line;
        }
        if (c == static_cast<char>(s.s[S_BACKSPACE])) {
            if (!line_.empty()) line_.pop_back();
        } else if (static_cast<unsigned char>(c) >= 0x20 && c != '\x7F') {
            // Control characters (a line feed after the CR) are no part of it.
            if (line_.size() + 2 < MAX_COMMAND_LINE)
                line_ += c;
            else
                too_long_ = true;
        }
        return Event::None;
    }
    return Event::None;
}

} // namespace machine
