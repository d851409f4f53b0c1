// Installed programs: which host command runs when a program file on an
// emulated drive is started, and running one with its output on the
// emulated console.
#pragma once

#include "machine/config.hpp"

#include <map>
#include <string>
#include <vector>

namespace machine {

class Machine;

class Programs {
  public:
    explicit Programs(const MachineConfig& cfg);
    // The host command for a DOS program file name (any case), or nullptr.
    const std::string* command_for(const std::string& dos_name) const;

  private:
    std::map<std::string, std::string> map_;
};

// A command tail split into arguments as a C run-time's start-up code does:
// blanks and tabs separate, double quotes group ("setport COM2" is one
// argument), backslashes are literal except before a double quote.
std::vector<std::string> split_command_tail(const std::string& tail);

struct HostRun {
    bool started = false;
    int error = 0;       // errno when the command could not be started
    int exit_status = 0; // low 8 bits of the exit status, as DOS passes it on
    int signal = 0;      // the signal that ended the command, or 0
};

// Runs a host command (its own leading arguments split on blanks) with the
// arguments, synchronously, in the host folder dir. Its standard output and
// error go to the machine's console and the front end's console output;
// its standard input is empty.
HostRun run_host_command(Machine& m, const std::string& command,
                         const std::vector<std::string>& args, const std::string& dir);

} // namespace machine
