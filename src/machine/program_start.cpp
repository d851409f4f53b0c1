/*
 * Runs the host command configured for a DOS program file: it looks the command up by the last
 * part of the file's path, splits the tail, runs it in the current directory's host folder and
 * logs the start.
 */
#include "machine/program_start.hpp"

#include "machine/machine.hpp"

namespace machine {

ProgramRun start_program_file(Machine& m, const Resolved& file, const std::string& tail) {
    const std::string* command =
        file.parts.empty() ? nullptr : m.programs.command_for(file.parts.back().upper);
    if (command == nullptr) return {StartOutcome::NoCommand, {}};
    const std::string dir = m.drives.current_host_dir();
    if (dir.empty()) return {StartOutcome::NoCurrentDirectory, {}};
    const std::vector<std::string> args = split_command_tail(tail);
    const HostRun run = run_host_command(m, *command, args, dir);
    // The program may have written anything below the current directory.
    m.drives.rescan(m.drives.resolve(".").volume);
    // A command that failed to start leaves no log entry, though the rescan above is done for it
    // too.
    if (run.started) {
        const char drive = m.drives.current_drive();
        m.activity.program_started(
            ProgramStart{file.dos, args, std::string(1, drive) + ":" + m.drives.current_dir(drive),
                         run.exit_status});
    }
    return {run.started ? StartOutcome::Ran : StartOutcome::NotStarted, run};
}

} // namespace machine
