#include "host/host.hpp"

#include "cli/exit_status.hpp"
#include "cli/printable.hpp"
#include "driver/driver.hpp"
#include "frontend/headless.hpp"
#include "host/front_end_choice.hpp"
#include "host/option_error.hpp"
#include "host/run_summary.hpp"
#include "machine/programs/program_folder.hpp"
#include "platform/process.hpp"
#include "shell/command_processor.hpp"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>

namespace host {

namespace {

template <class Output, class... Args>
std::unique_ptr<Output> open_output(const std::string& path, Args... args) {
    if (path.empty()) return nullptr;
    try {
        return std::make_unique<Output>(path, args...);
    } catch (const std::runtime_error& e) {
        throw OptionError(e.what());
    }
}

// A file the run wrote as it went lacks what came after a failed write.
void say_if_incomplete(const char* what, const std::string& path, int error) {
    if (error != 0)
        cli::print_error("tl5ins", std::string(what) + " " + path +
                                       " is incomplete: " + std::strerror(error));
}

// The installer never started; what says why is printed when the host ends.
struct NoInstaller {
    std::string line;
};

} // namespace

Host::Host(HostOptions options)
    : options_(std::move(options)), log_(open_output<frontend::ScreenLog>(options_.screen_log)),
      recorder_(open_output<frontend::KeyRecorder>(options_.record_keys)),
      cast_(open_output<frontend::Asciicast>(options_.cast,
                                             std::optional<std::int64_t>(std::time(nullptr)))),
      install_log_(open_output<machine::InstallLog>(options_.install_log)),
      line_log_(open_output<machine::LineLog>(options_.com_log)),
      machine_(options_.machine, std::move(options_.media), std::move(options_.lines)),
      frontend_(make_front_end(options_.headless, options_.machine.monochrome, options_.script,
                               options_.answers, machine_.drives, log_.get(), cast_.get())) {
    machine_.frontend = frontend_.front_end.get();
    if (recorder_) machine_.activity.add_listener(recorder_.get());
    if (!options_.save_answers.empty()) {
        try {
            saver_ = std::make_unique<AnswerSaver>(options_.save_answers, machine_);
        } catch (const std::runtime_error& e) {
            throw OptionError(e.what());
        }
        machine_.activity.add_listener(saver_.get());
    }
    if (install_log_) {
        machine_.activity.add_listener(install_log_.get());
        machine_.activity.set_digests(true);
    }
    if (line_log_) {
        line_log_->set_clock([this] {
            return machine::LineLog::Stamp{machine_.clock.peek(), machine_.clock.elapsed_ms()};
        });
        machine_.serial.set_line_listener(line_log_.get());
    }
    platform::bind_machine(&machine_);
    // What a killed run left is cleared by the next one.
    machine::remove_stale_program_folders();
}

Host::~Host() {
    machine_.frontend = nullptr;
    machine_.serial.set_line_listener(nullptr);
    platform::bind_machine(nullptr);
}

int Host::run() {
    int status;
    std::string closing_line;
    try {
        status = run_system();
    } catch (const frontend::NoKeyScript& e) {
        closing_line = e.line;
        status = e.status;
    } catch (const machine::HostExit& e) {
        status = e.status;
    } catch (const NoInstaller& e) {
        closing_line = e.line;
        status = cli::STATUS_NO_INSTALLER;
    } catch (const std::exception& e) {
        // Still the normal way out: the log gets its end and the terminal
        // is given back before the message goes to it.
        closing_line = e.what();
        status = cli::STATUS_INTERNAL;
    }
    status &= 0xFF;
    // Whatever the installer said, files that are not where it put them are
    // lost: the run says so and ends with its own status.
    const std::vector<machine::LostMedium> lost = machine_.drives.finish_media();
    if (!lost.empty()) status = cli::STATUS_DISK_LOST;
    std::fflush(stdout);
    if (log_) log_->host_end(machine_, status);
    machine_.activity.finished(status);
    if (frontend_.watched != nullptr) frontend_.watched->close(machine_.screen);
    for (const std::string& line : lost_media_lines(machine_.activity, lost))
        cli::print_error("tl5ins", line);
    // A run that ends with a line of its own (the installer never started,
    // an internal error) says no more than that line.
    if (!closing_line.empty()) {
        cli::print_error("tl5ins", closing_line);
    } else {
        const std::string summary =
            run_summary(machine_.activity, status, machine_.protected_mode(), lost);
        std::fputs(summary.c_str(), frontend_.watched != nullptr ? stdout : stderr);
        std::fflush(stdout);
    }
    say_if_incomplete("the screen log", options_.screen_log, log_ ? log_->write_error() : 0);
    say_if_incomplete("the key recording", options_.record_keys,
                      recorder_ ? recorder_->write_error() : 0);
    say_if_incomplete("the cast", options_.cast, cast_ ? cast_->write_error() : 0);
    say_if_incomplete("the install log", options_.install_log,
                      install_log_ ? install_log_->write_error() : 0);
    say_if_incomplete("the saved answers", options_.save_answers,
                      saver_ ? saver_->write_error() : 0);
    say_if_incomplete("the line log", options_.com_log, line_log_ ? line_log_->write_error() : 0);
    return status;
}

int Host::run_system() {
    if (machine_.protected_mode()) return platform::run_program(installer_main);
    return run_dos();
}

// The command processor runs install.bat from the start drive; its tl5ins
// line starts the installer. The host's status is the installer's; a start
// drive without the batch file, or a batch file that never runs the
// installer, ends the host with STATUS_NO_INSTALLER.
int Host::run_dos() {
    const char drive = machine_.config.start_drive;
    const std::string batch = std::string(1, drive) + ":\\INSTALL.BAT";
    const machine::Resolved found = machine_.drives.resolve(batch);
    if (!found.error.ok() || !found.exists || found.is_dir)
        throw NoInstaller{std::string("no install.bat in the root of drive ") + drive +
                          ":, so the installer never started"};

    std::optional<int> installer_status;
    shell::CommandProcessor command_processor(machine_);
    command_processor.add_builtin("TL5INS", [&](const std::string&) {
        try {
            installer_status = installer_main();
        } catch (const platform::ProgramExit& e) {
            installer_status = e.status;
            throw;
        }
        return *installer_status;
    });
    command_processor.run_batch(batch);
    if (!installer_status)
        throw NoInstaller{found.dos +
                          " ended without running tl5ins, so the installer never started"};
    return *installer_status;
}

} // namespace host
