// How a modem in command mode reads what the terminal types: it waits for
// "AT" (or "A/", which repeats the last line at once), collects the line to
// S3 (CR), lets S5 (backspace) take a character back, and echoes what it
// reads under E1. A line longer than MAX_COMMAND_LINE characters, "AT"
// included, is read to its end and then refused.
#pragma once

#include "machine/serial/modem_settings.hpp"

#include <string>

namespace machine {

inline constexpr std::size_t MAX_COMMAND_LINE = 255;

class CommandReader {
  public:
    enum class Event {
        None,   // nothing to do yet
        Line,   // a command line is complete: line() after "AT"
        Repeat, // "A/": the last line again
    };

    // Takes one character; its echo goes to echo.
    Event take(char c, const ModemSettings& s, std::string& echo);

    // The commands after "AT" of the line just completed.
    const std::string& line() const { return line_; }
    // The line just completed was longer than MAX_COMMAND_LINE.
    bool too_long() const { return too_long_; }

  private:
    enum class State { Idle, GotA, InLine };
    State state_ = State::Idle;
    std::string line_;
    bool too_long_ = false;
};

} // namespace machine
