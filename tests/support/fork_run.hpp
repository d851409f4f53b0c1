// Runs installer code in a forked child on a fresh headless machine, so that
// every run starts from fresh program state.
#pragma once

#include "machine/config.hpp"
#include "support/run_result.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace tl5test {

struct ForkRun {
    machine::MachineConfig config;
    std::string keys; // key script; a bad one throws frontend::KeyScriptError here
    int timeout_seconds = 120;
};

// In the child: builds the machine with the headless front end (screen log,
// console output kept), binds it and runs program through
// platform::run_program. The result holds the program's status (or the
// HostExit status, also in host_exit), the console output, the screens with
// a final "end" record, the beeps and whatever the program passed to report.
RunResult run_forked(const ForkRun& run, const std::function<int()>& program);
RunResult run_forked(const machine::MachineConfig& config, std::string keys,
                     const std::function<int()>& program);

// Called inside a forked program: hands bytes to the parent (RunResult::report).
void report(std::string_view bytes);

} // namespace tl5test
