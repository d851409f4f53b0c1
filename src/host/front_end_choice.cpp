/*
 * Picks the front end of a run: a headless one is built here and given standard output, while a
 * watched one comes from make_watched_front_end with the same arguments handed on.
 */
#include "host/front_end_choice.hpp"

#include "frontend/headless.hpp"
#include "host/option_error.hpp"

#include <cstdio>
#include <stdexcept>

namespace host {

FrontEndChoice make_front_end(bool headless, bool monochrome,
                              const std::vector<frontend::ScriptItem>& script,
                              const std::optional<frontend::Answers>& answers,
                              const machine::Drives& drives, frontend::ScreenLog* log,
                              frontend::Asciicast* cast) {
    if (!headless) return make_watched_front_end(monochrome, script, answers, drives, log, cast);
    FrontEndChoice choice;
    try {
        choice.front_end =
            std::make_unique<frontend::HeadlessFrontEnd>(script, drives, log, stdout, answers);
    } catch (const std::runtime_error& e) {
        // The line names the part of the script that cannot be played.
        throw OptionError::without_help(e.what());
    }
    // watched stays null here, so Host::run has no screen to close and prints its summary to
    // stderr.
    return choice;
}

} // namespace host
