// The host options of tl5ins, turned into a machine description and the
// choices of the host itself (front end, key script, screen log).
#pragma once

#include "frontend/answer_player.hpp"
#include "frontend/key_script.hpp"
#include "machine/config.hpp"
#include "machine/drives/drives.hpp"
#include "machine/serial/serial_lines.hpp"

#include <optional>
#include <string>
#include <vector>

namespace host {

// What the defaults depend on, so that tests can give it.
struct HostEnvironment {
    std::string exe_dir;         // folder of tl5ins: the bundled disks and tl5prog
    std::string work_dir;        // where ./drive-c goes
    bool stdin_terminal = false; // no --headless: a terminal run

    static HostEnvironment of_process();
};

struct HostOptions {
    machine::MachineConfig machine;
    machine::Media media;           // the volumes of its drives, opened as the options were read
    machine::LineSockets lines;     // the sockets of its serial lines, opened likewise
    std::vector<std::string> notes; // lines for standard error before the run starts
    std::vector<frontend::ScriptItem> script;
    bool headless = false;
    std::string screen_log;  // empty: none
    std::string record_keys; // empty: none
    std::string cast;        // empty: none
    std::string install_log; // empty: none
    std::optional<frontend::Answers> answers;
    std::string save_answers; // empty: none
    // --check: report these findings of the answer file and run nothing.
    bool check = false;
    std::vector<std::string> check_findings;
    std::string com_log; // the line log; empty: none
};

// Throws OptionError (exit 64) or cli::HelpRequested (--help, --version). Creates the default
// ./drive-c when it is used and missing, unless --check asks only for a check.
HostOptions parse_options(int argc, const char* const* argv, const HostEnvironment& env);

} // namespace host
