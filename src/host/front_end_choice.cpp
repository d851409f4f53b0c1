#include "host/front_end_choice.hpp"

#include "frontend/headless.hpp"
#include "host/option_error.hpp"

#include <cstdio>

namespace host {

std::unique_ptr<machine::FrontEnd> make_front_end(bool headless,
                                                  const std::vector<frontend::ScriptItem>& script,
                                                  frontend::ScreenLog* log) {
    if (!headless)
        throw OptionError("this build has no terminal front end yet; run with --headless");
    return std::make_unique<frontend::HeadlessFrontEnd>(script, log, stdout);
}

} // namespace host
