/*
 * Runs a program function on a machine of its own in a forked child and collects what it left
 * behind. The child writes its console output, report, screen log, status and standard error as
 * files in a temporary directory; the parent waits for it to end and reads them into a RunResult.
 * The exit code of the process tells only whether the run itself worked, while the program's
 * status travels in the status file.
 */
#include "support/fork_run.hpp"

#include "frontend/headless.hpp"
#include "frontend/key_script.hpp"
#include "frontend/screen_log.hpp"
#include "machine/machine.hpp"
#include "platform/process.hpp"
#include "support/child.hpp"

#include <cstdio>
#include <exception>
#include <unistd.h>

namespace tl5test {

namespace {

// Set in the child after the fork. In the parent it stays null, so report does nothing there.
std::FILE* report_file = nullptr;

// The child's side; never returns.
[[noreturn]] void child(const ForkRun& run, std::vector<frontend::ScriptItem> script,
                        const TempDir& dir, const std::function<int()>& program) {
    int code = 0;
    std::FILE* status_file = nullptr;
    try {
        report_file = std::fopen((dir / "report").c_str(), "wb");
        std::FILE* console = std::fopen((dir / "console").c_str(), "wb");
        status_file = std::fopen((dir / "status").c_str(), "w");
        frontend::ScreenLog log(dir / "screen-log.jsonl");
        machine::Machine m(run.config);
        frontend::HeadlessFrontEnd front(std::move(script), m.drives, &log, console);
        m.frontend = &front;
        platform::bind_machine(&m);
        int status;
        bool host_exit = false;
        try {
            status = platform::run_program(program);
        } catch (const machine::HostExit& e) {
            // Leaving through HostExit is a regular ending: its status is kept and marked with a
            // flag. Other exceptions reach the outer handlers and give code 70.
            status = e.status;
            host_exit = true;
        }
        log.host_end(m, status);
        std::fprintf(status_file, "%d %d %u\n", status, host_exit ? 1 : 0, m.beeps);
        std::fclose(status_file);
        std::fclose(console);
        std::fclose(report_file);
        platform::bind_machine(nullptr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "forked run: %s\n", e.what());
        code = 70;
    } catch (...) {
        std::fputs("forked run: unknown exception\n", stderr);
        code = 70;
    }
    std::fflush(stderr);
    // _exit leaves out the exit handlers and static destructors copied from the parent. It does
    // not flush stdio either, so the files are closed and stderr is flushed before it.
    _exit(code);
}

} // namespace

void report(std::string_view bytes) {
    if (report_file == nullptr) return;
    std::fwrite(bytes.data(), 1, bytes.size(), report_file);
    // Flushed at once, so the report survives when the child ends before it closes the file.
    std::fflush(report_file);
}

RunResult run_forked(const machine::MachineConfig& config, std::string keys,
                     const std::function<int()>& program) {
    ForkRun run;
    run.config = config;
    run.keys = std::move(keys);
    return run_forked(run, program);
}

RunResult run_forked(const ForkRun& run, const std::function<int()>& program) {
    auto script = frontend::parse_key_script(run.keys);
    RunResult result;
    result.dir = std::make_shared<TempDir>();
    const TempDir& dir = *result.dir;
    // Text still buffered at the fork would exist in both processes and could be written twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const std::string err_path = dir / "stderr";
    const pid_t pid = fork();
    if (pid < 0) {
        result.err = "fork failed";
        return result;
    }
    if (pid == 0) {
        std::FILE* err = std::freopen(err_path.c_str(), "w", stderr);
        if (err == nullptr) _exit(71);
        child(run, std::move(script), dir, program);
    }
    const int code = wait_child(pid, run.timeout_seconds, result.err);
    result.err = read_file_or_empty(err_path) + result.err;
    // A code of -1 means a signal or the timeout, which wait_child has already described in err.
    if (code > 0) result.err += "the forked run failed (code " + std::to_string(code) + ")\n";
    result.out = read_file_or_empty(dir / "console");
    result.report = read_file_or_empty(dir / "report");
    result.screens = read_screen_log(dir / "screen-log.jsonl");
    int status = -1, host_exit = 0;
    unsigned beeps = 0;
    // The status counts only when the child ended with 0 and all three numbers are there;
    // otherwise the result keeps its defaults. "3 1 0" gives status 3, host_exit 3 and no beeps.
    if (code == 0 && std::sscanf(read_file_or_empty(dir / "status").c_str(), "%d %d %u", &status,
                                 &host_exit, &beeps) == 3) {
        result.status = status;
        if (host_exit != 0) result.host_exit = status;
        result.beeps = beeps;
    }
    return result;
}

} // namespace tl5test
