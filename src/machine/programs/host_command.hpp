// Running a host command for an installed program, with its output on the
// emulated console.
#pragma once

#include <string>
#include <vector>

namespace machine {

class Machine;

struct HostRun {
    bool started = false;
    int error = 0;       // errno when the command could not be started
    int exit_status = 0; // low 8 bits of the exit status, as DOS passes it on
    int signal = 0;      // the signal that ended the command, or 0
};

// Runs a host command (its own leading arguments split on blanks) with the
// arguments, synchronously, in the host folder dir. Its standard output and
// error go to the machine's console and the front end's console output;
// its standard input is the keys typed while it runs when the front end is
// interactive, else empty.
HostRun run_host_command(Machine& m, const std::string& command,
                         const std::vector<std::string>& args, const std::string& dir);

} // namespace machine
