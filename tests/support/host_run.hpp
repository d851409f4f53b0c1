// Runs the built tl5ins as a child process, headless, in a fresh folder.
#pragma once

#include "support/run_result.hpp"

#include <map>
#include <string>
#include <vector>

namespace tl5test {

struct HostRun {
    std::vector<std::string> args; // host options, e.g. {"--os", "os2"}
    std::string keys;              // passed as --keys when not empty
    // Unless args hold a --disk option, A: gets a private copy of the bundled
    // high-capacity set (1.2M), so that runs never change the shared one.
    bool sample_disks = true;
    // A folder of an earlier run to run in again (its work/ and disks/ as
    // that run left them), e.g. to install a second time; null: a fresh one.
    std::shared_ptr<TempDir> dir;
    std::map<std::string, std::string> env; // added to the child's environment
    // A command that runs the host (e.g. strace with options), given the
    // host's command line after its own arguments; empty: the host itself.
    std::vector<std::string> wrapper;
    int timeout_seconds = 120;
};

// The child runs in result.dir/"work" with stdin on /dev/null; its screen log
// is parsed into result.screens.
RunResult run_host(const HostRun& run);
RunResult run_host(std::vector<std::string> args, std::string keys = {});

// The path of the built host program.
std::string host_program();

} // namespace tl5test
