/*
 * Starts the host program in a child process and gathers its exit status, output and screen log.
 * run_host builds the command line from the wrapper, the program, the caller's options and
 * defaults for what the caller left out. The child then sends its standard streams to files in the
 * run's folder, moves into work and executes the command. After the wait the parent reads those
 * files and takes the beep count from the last screen record.
 */
#include "support/host_run.hpp"

#include "support/child.hpp"
#include "support/sample_machine.hpp"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace tl5test {

std::string host_program() {
    return TL5_BUILD_DIR "/tl5ins";
}

RunResult run_host(std::vector<std::string> args, std::string keys) {
    HostRun run;
    run.args = std::move(args);
    run.keys = std::move(keys);
    return run_host(run);
}

RunResult run_host(const HostRun& run) {
    RunResult result;
    result.dir = run.dir ? run.dir : std::make_shared<TempDir>();
    const TempDir& dir = *result.dir;
    const std::string work = dir.mkdir("work");
    const std::string log = dir / "screen-log.jsonl";

    // The wrapper comes first, so that it is what gets executed: {"strace", "-f"} gives strace -f,
    // the host's path, then the host's options.
    std::vector<std::string> args = run.wrapper;
    args.push_back(host_program());
    args.insert(args.end(), run.args.begin(), run.args.end());
    // Remembered before the default is added, because afterwards the option is present either way
    // and the log's location could not be told.
    const bool has_log = std::find(args.begin(), args.end(), "--screen-log") != args.end();
    if (!has_log) args.insert(args.end(), {"--screen-log", log});
    if (!run.keys.empty()) args.insert(args.end(), {"--keys", run.keys});
    // Accepts both "--disk X" and "--disk=X"; rfind from position 0 matches only at the start.
    const bool has_disk = std::any_of(args.begin(), args.end(), [](const std::string& a) {
        return a == "--disk" || a.rfind("--disk=", 0) == 0;
    });
    if (run.sample_disks && !has_disk) {
        std::vector<std::string> disks;
        // Disks from an earlier run in this folder are used as they were left. Counting stops at
        // the first gap: with disk1 and disk2 present, n ends at 3. A new copy is made only when
        // disk1 is absent.
        for (int n = 1; dir.exists("disks/disk" + std::to_string(n)); ++n)
            disks.push_back(dir / ("disks/disk" + std::to_string(n)));
        if (disks.empty()) disks = copy_sample_set(dir, "disks", SampleSet::High);
        for (const std::string& disk : disks)
            args.insert(args.end(), {"--disk", "A:=" + disk + ",format=1.2M"});
    }

    const std::string out_path = dir / "stdout";
    const std::string err_path = dir / "stderr";
    const pid_t pid = fork();
    if (pid < 0) {
        result.err = "fork failed";
        return result;
    }
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // These failures share code 127 with a failed exec. They leave no text in stderr, which is
        // how the parent recognises a child that did not start.
        if (in < 0 || out < 0 || err < 0 || chdir(work.c_str()) != 0) _exit(127);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        for (const auto& [name, value] : run.env) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        // execvp wants non-const pointers but does not change the strings; args keeps them alive
        // until the call.
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    result.status = wait_child(pid, run.timeout_seconds, result.err, result.signal);
    result.out = read_file_or_empty(out_path);
    result.err = read_file_or_empty(err_path) + result.err;
    if (result.status == 127 && result.err.empty())
        result.err = "could not start " + host_program() + "\n";
    // The child resolved a relative log name after its chdir, so "my.jsonl" is looked for as
    // work/my.jsonl.
    std::string log_path = log;
    if (has_log) {
        const auto it = std::next(std::find(args.begin(), args.end(), "--screen-log"));
        log_path = it == args.end() ? "" : (it->front() == '/' ? *it : work + "/" + *it);
    }
    // A device given as the log (/dev/full) holds no records to read back.
    if (!log_path.empty() && std::filesystem::is_regular_file(log_path))
        result.screens = read_screen_log(log_path);
    if (!result.screens.empty()) result.beeps = result.screens.back().beeps;
    return result;
}

} // namespace tl5test
