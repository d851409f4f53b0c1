#include "machine/programs/program_start.hpp"

#include "machine/machine.hpp"
#include "machine/programs/console_sink.hpp"
#include "machine/programs/program_folder.hpp"

#include <cerrno>

namespace machine {

ProgramRun start_program_file(Machine& m, const Resolved& file, const std::string& tail) {
    const std::string* command =
        file.parts.empty() ? nullptr : m.programs.command_for(file.parts.back().upper);
    if (command == nullptr) return {StartOutcome::NoCommand, {}};
    const Resolved current = m.drives.resolve(".");
    if (!current.error.ok() || !current.exists || !current.is_dir)
        return {StartOutcome::NoCurrentDirectory, {}};
    // A directory without a host folder (on an image) lends the program
    // copies of its files in a folder of its own.
    std::unique_ptr<ProgramFolder> staged;
    if (current.host.empty()) {
        FsResult error;
        staged = ProgramFolder::stage(m.drives, current, error);
        if (!staged) {
            ProgramRun failed{StartOutcome::NotStarted, {}};
            failed.run.error = error.host_errno != 0 ? error.host_errno : EIO;
            return failed;
        }
    }
    const std::vector<std::string> args = split_command_tail(tail);
    const HostRun run = run_host_command(m, *command, args, staged ? staged->path() : current.host);
    if (staged) {
        for (const std::string& problem : staged->write_back(m.drives))
            show_on_console(m, "tl5ins: " + problem + "\n");
    }
    // The program may have written anything below the current directory,
    // and in any host folder.
    m.drives.rescan(current.volume);
    m.drives.recheck();
    if (run.started) {
        const char drive = m.drives.current_drive();
        m.activity.program_started(
            ProgramStart{file.dos, args, std::string(1, drive) + ":" + m.drives.current_dir(drive),
                         run.exit_status});
    }
    return {run.started ? StartOutcome::Ran : StartOutcome::NotStarted, run};
}

} // namespace machine
