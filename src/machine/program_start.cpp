#include "machine/program_start.hpp"

#include "machine/machine.hpp"

namespace machine {

ProgramRun start_program_file(Machine& m, const Resolved& file, const std::string& tail) {
    const std::string* command =
        file.parts.empty() ? nullptr : m.programs.command_for(file.parts.back().upper);
    if (command == nullptr) return {StartOutcome::NoCommand, {}};
    const std::string dir = m.drives.current_host_dir();
    if (dir.empty()) return {StartOutcome::NoCurrentDirectory, {}};
    const HostRun run = run_host_command(m, *command, split_command_tail(tail), dir);
    // The program may have written anything below the current directory.
    m.drives.rescan(m.drives.resolve(".").volume);
    return {run.started ? StartOutcome::Ran : StartOutcome::NotStarted, run};
}

} // namespace machine
