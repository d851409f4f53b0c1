// A person watches the run on the terminal.
#include "frontend/terminal.hpp"
#include "host/front_end_choice.hpp"
#include "host/option_error.hpp"

#include <stdexcept>

namespace host {

FrontEndChoice make_watched_front_end(bool monochrome,
                                      const std::vector<frontend::ScriptItem>& script,
                                      const std::optional<frontend::Answers>& answers,
                                      const machine::Drives& drives, frontend::ScreenLog* log,
                                      frontend::Asciicast* cast) {
    FrontEndChoice choice;
    try {
        auto terminal = std::make_unique<frontend::TerminalFrontEnd>(script, drives, log, cast,
                                                                     monochrome, answers);
        choice.watched = terminal.get();
        choice.front_end = std::move(terminal);
    } catch (const std::runtime_error& e) {
        // The line says what to do (set TERM, or --headless).
        throw OptionError::without_help(e.what());
    }
    return choice;
}

} // namespace host
