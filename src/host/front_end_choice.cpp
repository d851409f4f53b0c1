#include "host/front_end_choice.hpp"

#include "frontend/headless.hpp"
#include "frontend/terminal.hpp"
#include "host/option_error.hpp"

#include <cstdio>
#include <stdexcept>

namespace host {

FrontEndChoice make_front_end(bool headless, bool monochrome,
                              const std::vector<frontend::ScriptItem>& script,
                              const std::optional<frontend::Answers>& answers,
                              const machine::Drives& drives, frontend::ScreenLog* log,
                              frontend::Asciicast* cast) {
    FrontEndChoice choice;
    try {
        if (headless) {
            choice.front_end =
                std::make_unique<frontend::HeadlessFrontEnd>(script, drives, log, stdout, answers);
            return choice;
        }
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
