// The DOS command processor, as far as batch files need it: it reads a batch
// file one line at a time, re-opening it by name for every line and reading
// on from the byte offset it remembered, exactly as DOS does.
#pragma once

#include "shell/console_writer.hpp"

#include <functional>
#include <map>
#include <string>

namespace machine {
class Machine;
}

namespace shell {

// A program built into the host (the installer itself): gets the command
// tail, returns its exit status. The command processor runs it through
// platform::run_program, so it may end with rt_exit; it must not wrap
// itself in run_program again.
using BuiltinProgram = std::function<int(const std::string& tail)>;

class CommandProcessor {
  public:
    // m is the machine the platform is bound to: the command processor meets
    // its drives through the platform's calls, as a program does, wherever
    // the platform has one.
    explicit CommandProcessor(machine::Machine& m);
    // name: the command name in upper case, e.g. "TL5INS".
    void add_builtin(const std::string& name, BuiltinProgram program);
    // Runs a batch file given by DOS path (e.g. "A:\\INSTALL.BAT") to its end.
    // Returns the last ERRORLEVEL.
    int run_batch(const std::string& dos_path);

    int errorlevel() const { return errorlevel_; }

  private:
    struct Batch {
        std::string path; // canonical DOS path, drive included: found again by name
        long offset = 0;  // where the next line starts
        bool echo = true;
        bool done = false;
    };

    void run_line(Batch& b, const std::string& line);
    void execute(Batch& b, const std::string& line);
    void echo(Batch& b, const std::string& tail);
    void run_if(Batch& b, const std::string& tail);
    void go_to(Batch& b, const std::string& tail);
    void type(const std::string& tail);
    void del(const std::string& tail);
    void select_drive(const std::string& name);
    // Builtins, then NAME.COM, .EXE, .BAT in the current directory.
    void run_program(Batch& b, const std::string& name, const std::string& tail);
    std::string prompt() const;

    machine::Machine& m_;
    std::map<std::string, BuiltinProgram> builtins_;
    ConsoleWriter out_;
    int errorlevel_ = 0;
};

} // namespace shell
