// Starting a host program without copying the host's page tables: the
// child shares the host's memory, with the host waiting, until it executes
// the program.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace machine {

struct SpawnSetup {
    std::string dir; // the folder it runs in
    int input = -1;  // its standard input; -1: /dev/null
    int output = -1; // its standard output and error
};

// Starts argv[0] with argv and env in its own process group, found and run
// as execvp does (looked up in PATH when it names no folder, a file without
// a #! line run with /bin/sh). 0 with pid set, or the errno of the start.
int spawn_program(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                  const SpawnSetup& setup, pid_t& pid);

} // namespace machine
