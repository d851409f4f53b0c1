// Runs one of the built programs (tl5ins, tl5pack, tl5prog) as a child
// process with arguments: its status and what it printed.
#pragma once

#include <string>
#include <vector>

namespace tl5test {

struct ToolRun {
    int status = -1; // -1: it died of a signal or timed out (err says which)
    std::string out, err;
};

// program: the name of a built program, or an absolute path; dir: its
// working folder (empty: this process's); stdin is /dev/null.
ToolRun run_tool(const std::string& program, const std::vector<std::string>& args,
                 const std::string& dir = {}, int timeout_seconds = 60);

} // namespace tl5test
