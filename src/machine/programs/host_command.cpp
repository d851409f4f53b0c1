#include "machine/programs/host_command.hpp"

#include "machine/machine.hpp"
#include "machine/programs/console_sink.hpp"
#include "machine/programs/host_spawn.hpp"
#include "machine/programs/program_environment.hpp"
#include "machine/programs/programs.hpp"
#include "machine/programs/scripted_waits.hpp"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace machine {

namespace {

// The child runs in another folder: a program named relative to the host's
// folder must still be found.
std::string absolute_program(const std::string& program) {
    if (program.find('/') == std::string::npos || program.front() == '/') return program;
    std::error_code ec;
    const auto path = std::filesystem::absolute(program, ec);
    return ec ? program : path.string();
}

constexpr int KEY_POLL_MS = 20;

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

void wait_for(pid_t pid, int* wstatus) {
    while (::waitpid(pid, wstatus, 0) < 0 && errno == EINTR) {
    }
}

// A started child: its process, the read end of its output and the key
// pipe (both ends, or -1).
struct Child {
    pid_t pid = -1;
    int output = -1;
    int keys[2] = {-1, -1};
};

// Keys typed while a program runs go to its standard input, as bytes a
// DOS program reads from the console: the character, or 0 and the scan code.
// The host keeps the pipe's read end too, so that a program that ends or
// closes its input never makes a write fail with SIGPIPE; keys it leaves
// unread are dropped with the pipe.
void forward_keys(Machine& m, int keys) {
    while (!m.keyboard.empty()) {
        const KeyStroke k = m.keyboard.pop();
        m.activity.key_taken(k);
        char bytes[2] = {static_cast<char>(k.ch), static_cast<char>(k.scan)};
        const std::size_t n = (k.ch == 0 || k.ch == 0xE0) ? 2 : 1;
        if (n == 2) bytes[0] = 0;
        if (::write(keys, bytes, n) < 0 && errno != EINTR) return;
    }
}

void close_child(Child& child) {
    close_fd(child.output);
    close_fd(child.keys[0]);
    close_fd(child.keys[1]);
}

// Starts the words in dir, with its standard input the key pipe (with_keys)
// or empty and its output and errors into one pipe. 0, or the errno when
// it could not be started.
int spawn(const std::vector<std::string>& words, const std::vector<std::string>& env,
          const std::string& dir, bool with_keys, Child& child) {
    int out[2] = {-1, -1};
    int keys[2] = {-1, -1};
    const auto close_all = [&] {
        for (int* fd : {&out[0], &out[1], &keys[0], &keys[1]}) close_fd(*fd);
    };
    if (::pipe2(out, O_CLOEXEC) != 0 ||
        (with_keys &&
         (::pipe2(keys, O_CLOEXEC) != 0 || ::fcntl(keys[1], F_SETFL, O_NONBLOCK) != 0))) {
        const int err = errno;
        close_all();
        return err;
    }
    pid_t pid = -1;
    if (const int err = spawn_program(words, env, SpawnSetup{dir, keys[0], out[1]}, pid);
        err != 0) {
        close_all();
        return err;
    }
    close_fd(out[1]);
    child = Child{pid, out[0], {keys[0], keys[1]}};
    return 0;
}

// Copies the child's output to the console until it closes it. The wait
// for its output is the machine's wait: the serial lines move their bytes
// meanwhile (the program talks to them through their pseudo-terminals). A
// host exit thrown from the front end ends the child first.
void pump_output(Machine& m, Child& child, bool scripted) {
    ConsoleSink sink(m);
    ScriptedWaits waits(m);
    char buf[4096];
    try {
        while (true) {
            if (child.keys[1] >= 0) forward_keys(m, child.keys[1]);
            pollfd ready{child.output, POLLIN, 0};
            // With keys to pass on, the front end is asked for them now and then.
            const int timeout = child.keys[1] >= 0 ? KEY_POLL_MS : -1;
            const int ready_count = m.serial.wait({&ready, 1}, timeout);
            // A signal for the host interrupts the wait: the front end's poll
            // must see it (SIGTERM, a closed terminal end the host from there).
            if (ready_count == 0 || (ready_count < 0 && errno == EINTR)) {
                if (scripted) waits.quiet();
                m.poll();
                continue;
            }
            const ssize_t r = ::read(child.output, buf, sizeof buf);
            if (r < 0 && errno == EINTR) {
                m.poll();
                continue;
            }
            if (r <= 0) break;
            if (scripted)
                waits.output(sink, buf, static_cast<std::size_t>(r));
            else
                sink.put(buf, static_cast<std::size_t>(r));
        }
    } catch (...) {
        close_child(child);
        ::kill(-child.pid, SIGTERM);
        wait_for(child.pid, nullptr);
        throw;
    }
    close_fd(child.output);
}

// Waits for the child's end and gives it as DOS passes it on.
HostRun reap(Child& child) {
    int wstatus = 0;
    wait_for(child.pid, &wstatus);
    HostRun result;
    result.started = true;
    if (WIFEXITED(wstatus)) {
        result.exit_status = WEXITSTATUS(wstatus) & 0xFF;
    } else if (WIFSIGNALED(wstatus)) {
        result.signal = WTERMSIG(wstatus);
        result.exit_status = (128 + result.signal) & 0xFF;
    }
    return result;
}

} // namespace

HostRun run_host_command(Machine& m, const std::string& command,
                         const std::vector<std::string>& args, const std::string& dir) {
    std::vector<std::string> words = command_words(command);
    if (words.empty()) return HostRun{false, ENOENT};
    words.front() = absolute_program(words.front());
    words.insert(words.end(), args.begin(), args.end());
    // The front end shows the screen as it is now ("One moment please"):
    // nothing else redraws it while the program runs.
    m.poll();
    Child child;
    using Keys = FrontEnd::ProgramKeys;
    const Keys keys = m.frontend != nullptr ? m.frontend->program_keys() : Keys::None;
    const bool scripted = keys == Keys::Scripted;
    if (const int err =
            spawn(words, program_environment(environ, m.serial.device_paths(), scripted), dir,
                  keys != Keys::None, child);
        err != 0)
        return HostRun{false, err};
    // The program's key waits name no question of the installer.
    const std::string question = std::exchange(m.keyboard.question, {});
    pump_output(m, child, scripted);
    m.keyboard.question = question;
    const HostRun result = reap(child);
    close_child(child);
    return result;
}

} // namespace machine
