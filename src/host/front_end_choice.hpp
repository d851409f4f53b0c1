// Which front end a run gets: the headless one, or the terminal.
#pragma once

#include "frontend/key_script.hpp"
#include "frontend/screen_log.hpp"
#include "frontend/terminal.hpp"
#include "machine/frontend.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace host {

struct FrontEndChoice {
    std::unique_ptr<machine::FrontEnd> front_end;
    frontend::TerminalFrontEnd* terminal = nullptr; // set for a terminal run
};

// Throws OptionError when the script cannot be played on these drives or a
// terminal run cannot take the terminal.
FrontEndChoice make_front_end(bool headless, bool monochrome,
                              const std::vector<frontend::ScriptItem>& script,
                              const std::optional<frontend::Answers>& answers,
                              const machine::Drives& drives, frontend::ScreenLog* log,
                              frontend::Asciicast* cast);

} // namespace host
