// Which front end a run gets: the headless one, or the one a person watches
// (the terminal, watched_front_end.cpp; in the web build the page,
// watched_front_end_web.cpp).
#pragma once

#include "frontend/answer_player.hpp"
#include "frontend/asciicast.hpp"
#include "frontend/key_script.hpp"
#include "frontend/screen_log.hpp"
#include "frontend/watched_front_end.hpp"
#include "machine/drives/drives.hpp"
#include "machine/frontend.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace host {

struct FrontEndChoice {
    std::unique_ptr<machine::FrontEnd> front_end;
    frontend::WatchedFrontEnd* watched = nullptr; // set when a person watches the run
};

// Throws OptionError when the script cannot be played on these drives or a
// run a person watches cannot take the terminal.
FrontEndChoice make_front_end(bool headless, bool monochrome,
                              const std::vector<frontend::ScriptItem>& script,
                              const std::optional<frontend::Answers>& answers,
                              const machine::Drives& drives, frontend::ScreenLog* log,
                              frontend::Asciicast* cast);

// The one a person watches, as this build has it.
FrontEndChoice make_watched_front_end(bool monochrome,
                                      const std::vector<frontend::ScriptItem>& script,
                                      const std::optional<frontend::Answers>& answers,
                                      const machine::Drives& drives, frontend::ScreenLog* log,
                                      frontend::Asciicast* cast);

} // namespace host
