// The DOS command processor, as far as batch files need it: it reads a batch
// file one line at a time, re-opening it by name for every line and reading
// on from the byte offset it remembered, exactly as DOS does.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace machine {
class Machine;
}

namespace shell {

// A program built into the host (the installer itself): gets the command
// tail, returns its exit status (run through platform::run_program).
using BuiltinProgram = std::function<int(const std::string& tail)>;

class CommandProcessor {
  public:
    explicit CommandProcessor(machine::Machine& m);
    // name: the command name in upper case, e.g. "TL5INS".
    void add_builtin(const std::string& name, BuiltinProgram program);
    // Runs a batch file given by DOS path (e.g. "A:\\INSTALL.BAT") to its end.
    // Returns the last ERRORLEVEL.
    int run_batch(const std::string& dos_path);

  private:
    machine::Machine& m_;
    std::map<std::string, BuiltinProgram> builtins_;
};

} // namespace shell
