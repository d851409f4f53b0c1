// What the stand-in shows on its screen: the settings file as it read it,
// and what its setport argument set up.
#pragma once

#include "setport.hpp"
#include "settings_reader.hpp"
#include "summary_screen.hpp"

#include <string>

namespace standin {

ScreenSection settings_section(const PortSettings& s);

// port: the argument of setport, which the settings name too; device: what
// was done on the host serial device behind it, nullptr for a modelled port.
ScreenSection setport_section(const std::string& port, const PortSettings& s,
                              const SetportResult* device = nullptr);

// The whole screen; wait_for_key: the prompt asks for a key, and with
// terminal_offered offers T for the terminal screen.
SummaryScreen summary_screen(const std::string& port, const PortSettings& s, bool wait_for_key,
                             const SetportResult* device = nullptr, bool terminal_offered = false);

} // namespace standin
