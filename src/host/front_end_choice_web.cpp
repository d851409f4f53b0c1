// In the web build the person watches the page.
#include "frontend/headless.hpp"
#include "frontend/page_front_end.hpp"
#include "host/front_end_choice.hpp"
#include "host/option_error.hpp"

#include <cstdio>
#include <stdexcept>

namespace host {

// monochrome has no effect here, and cast reaches only the page: a headless run ignores it.
FrontEndChoice make_front_end(bool headless, bool /*monochrome*/,
                              const std::vector<frontend::ScriptItem>& script,
                              const std::optional<frontend::Answers>& answers,
                              const machine::Drives& drives, frontend::ScreenLog* log,
                              frontend::Asciicast* cast) {
    FrontEndChoice choice;
    try {
        if (headless) {
            choice.front_end =
                std::make_unique<frontend::HeadlessFrontEnd>(script, drives, log, stdout, answers);
            // watched is still null, so Host::run prints its summary to stderr and not to the
            // stdout given to the front end.
            return choice;
        }
        auto page = std::make_unique<frontend::PageFrontEnd>(script, drives, log, cast, answers);
        // Taken before the move below, which leaves page null. choice.front_end owns the object,
        // so watched is valid only while that lives.
        choice.watched = page.get();
        choice.front_end = std::move(page);
    } catch (const std::runtime_error& e) {
        throw OptionError(e.what());
    }
    return choice;
}

} // namespace host
