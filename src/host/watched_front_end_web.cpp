// In the web build the person watches the page.
#include "frontend/page_front_end.hpp"
#include "host/front_end_choice.hpp"
#include "host/option_error.hpp"

#include <stdexcept>

namespace host {

FrontEndChoice make_watched_front_end(bool /*monochrome*/,
                                      const std::vector<frontend::ScriptItem>& script,
                                      const std::optional<frontend::Answers>& answers,
                                      const machine::Drives& drives, frontend::ScreenLog* log,
                                      frontend::Asciicast* cast) {
    FrontEndChoice choice;
    try {
        auto page = std::make_unique<frontend::PageFrontEnd>(script, drives, log, cast, answers);
        // Taken before the move below, which leaves page null; the plain pointer stays valid only
        // while the object owned by choice.front_end lives.
        choice.watched = page.get();
        choice.front_end = std::move(page);
    } catch (const std::runtime_error& e) {
        // Just std::runtime_error and types derived from it turn into an option error; another
        // exception, such as std::bad_alloc, passes through unchanged.
        throw OptionError(e.what());
    }
    return choice;
}

} // namespace host
