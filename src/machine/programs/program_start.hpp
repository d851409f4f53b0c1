// Starting a program file of an emulated drive: the host command mapped to its
// name runs with the command tail, in the host folder of the current
// directory, or in a folder of its own holding copies of that directory's
// files when it has none (an image). DosExecPgm and the command processor
// both start programs here.
#pragma once

#include "machine/drives/drives.hpp"
#include "machine/programs/host_command.hpp"

#include <string>

namespace machine {

class Machine;

enum class StartOutcome {
    Ran,                // run tells how it ended
    NoCommand,          // no host command is mapped to the file's name
    NoCurrentDirectory, // the current drive is not ready or its directory is gone
    NotStarted,         // the command could not be started: run.error
};

struct ProgramRun {
    StartOutcome outcome = StartOutcome::NoCommand;
    HostRun run;
};

// file: an existing file, as Drives::resolve found it.
ProgramRun start_program_file(Machine& m, const Resolved& file, const std::string& tail);

} // namespace machine
