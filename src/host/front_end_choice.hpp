// Which front end a run gets: the headless one, or the terminal.
#pragma once

#include "frontend/key_script.hpp"
#include "frontend/screen_log.hpp"
#include "machine/frontend.hpp"

#include <memory>
#include <vector>

namespace host {

std::unique_ptr<machine::FrontEnd> make_front_end(bool headless,
                                                  const std::vector<frontend::ScriptItem>& script,
                                                  frontend::ScreenLog* log);

} // namespace host
