/*
 * Maps DOS program names to host commands, splits command tails into arguments, and runs a command
 * as a child process whose output appears on the emulated console. run_host_command blocks until
 * the child has ended: it builds one argv from the command's words and the arguments, forks, and
 * copies a pipe holding both standard output and error through ConsoleSink. A second pipe brings
 * back the child's errno when its setup or exec fails, which tells a command that never started
 * from one that ran and ended with an error status.
 */
#include "machine/programs.hpp"

#include "machine/letter_case.hpp"
#include "machine/machine.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace machine {

namespace {

std::vector<std::string> split_blanks(const std::string& s) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : s) {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// The child runs in another folder: a program named relative to the host's
// folder must still be found.
std::string absolute_program(const std::string& program) {
    // A name without a slash stays as it is, since execvp looks it up in PATH.
    if (program.find('/') == std::string::npos || program.front() == '/') return program;
    std::error_code ec;
    const auto path = std::filesystem::absolute(program, ec);
    return ec ? program : path.string();
}

bool write_all(int fd, const void* data, std::size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        // A write may take only part of the data, so the loop goes on from where it stopped.
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// Host programs end lines with LF alone; the console wants CR LF.
class ConsoleSink {
  public:
    explicit ConsoleSink(Machine& m) : m_(m) {}
    void put(const char* data, std::size_t n) {
        std::string shown;
        shown.reserve(n + 8);
        for (std::size_t i = 0; i < n; ++i) {
            // last_ is kept between calls: if one read ends in CR and the next begins with LF, no
            // second CR is put in.
            if (data[i] == '\n' && last_ != '\r') shown += '\r';
            shown += data[i];
            last_ = data[i];
        }
        m_.console.write(shown.data(), shown.size());
        if (m_.frontend != nullptr) m_.frontend->console_output(m_, data, n);
        m_.poll();
    }

  private:
    Machine& m_;
    char last_ = 0;
};

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

} // namespace

Programs::Programs(const MachineConfig& cfg) {
    for (const auto& [name, command] : cfg.programs) map_[upper(name)] = command;
}

// The pointer leads into map_, which is filled only by the constructor, so it holds as long as
// this object does.
const std::string* Programs::command_for(const std::string& dos_name) const {
    const auto it = map_.find(upper(dos_name));
    return it == map_.end() ? nullptr : &it->second;
}

std::vector<std::string> split_command_tail(const std::string& tail) {
    std::vector<std::string> args;
    std::size_t i = 0;
    const std::size_t n = tail.size();
    while (true) {
        while (i < n && (tail[i] == ' ' || tail[i] == '\t')) ++i;
        if (i >= n) break;
        std::string arg;
        bool quoted = false;
        // Inside quotes blanks belong to the argument, and a quote left open runs to the end of
        // the tail. A lone pair of quotes gives an empty argument.
        while (i < n && (quoted || (tail[i] != ' ' && tail[i] != '\t'))) {
            if (tail[i] == '\\') {
                std::size_t slashes = 0;
                while (i < n && tail[i] == '\\') ++slashes, ++i;
                if (i < n && tail[i] == '"') {
                    // 2n backslashes and a quote: n backslashes, the quote
                    // delimits; 2n+1: n backslashes and a literal quote.
                    arg.append(slashes / 2, '\\');
                    // Three backslashes and a quote give one backslash and a literal quote. With
                    // two, one backslash is added and the quote stays for the next pass, which
                    // toggles quoted.
                    if (slashes % 2 == 1) {
                        arg += '"';
                        ++i;
                    }
                } else {
                    arg.append(slashes, '\\');
                }
                continue;
            }
            if (tail[i] == '"') {
                // "" inside a quoted argument is one literal quote.
                if (quoted && i + 1 < n && tail[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            arg += tail[i++];
        }
        args.push_back(std::move(arg));
    }
    return args;
}

HostRun run_host_command(Machine& m, const std::string& command,
                         const std::vector<std::string>& args, const std::string& dir) {
    HostRun result;
    std::vector<std::string> words = split_blanks(command);
    if (words.empty()) {
        result.error = ENOENT;
        return result;
    }
    words.front() = absolute_program(words.front());
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of words, so words must not change from here on. The
    // array is built before the fork because the child may not allocate memory.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    // The front end shows the screen as it is now ("One moment please"):
    // nothing else redraws it while the program runs.
    m.poll();
    int out[2] = {-1, -1};
    int status_pipe[2] = {-1, -1};
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(status_pipe, O_CLOEXEC) != 0) {
        result.error = errno;
        close_fd(out[0]);
        close_fd(out[1]);
        return result;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        result.error = errno;
        for (int* fd : {&out[0], &out[1], &status_pipe[0], &status_pipe[1]}) close_fd(*fd);
        return result;
    }
    if (pid == 0) {
        // Child: only async-signal-safe calls until exec.
        int err = 0;
        // Its own process group, so that ending it reaches what it started.
        ::setpgid(0, 0);
        const int devnull = ::open("/dev/null", O_RDONLY);
        if (::chdir(dir.c_str()) != 0) {
            err = errno;
        } else if (devnull < 0 || ::dup2(devnull, 0) < 0 || ::dup2(out[1], 1) < 0 ||
                   ::dup2(out[1], 2) < 0) {
            err = errno;
        } else {
            ::execvp(argv[0], argv.data());
            err = errno;
        }
        // Reached only when a step above failed, as a successful exec does not return. The parent
        // reads this errno as its sign that nothing was started.
        write_all(status_pipe[1], &err, sizeof err);
        ::_exit(127);
    }
    ::setpgid(pid, pid);
    // The parent must give up its own write ends, or its reads on these pipes would never see the
    // end of the data.
    close_fd(out[1]);
    close_fd(status_pipe[1]);

    int child_error = 0;
    ssize_t got;
    // Blocks until the exec succeeds, which closes the child's write end and gives 0 bytes, or
    // until the child sends its errno.
    do got = ::read(status_pipe[0], &child_error, sizeof child_error);
    while (got < 0 && errno == EINTR);
    close_fd(status_pipe[0]);

    ConsoleSink sink(m);
    char buf[4096];
    try {
        while (true) {
            const ssize_t r = ::read(out[0], buf, sizeof buf);
            if (r < 0 && errno == EINTR) {
                // A signal for the host (SIGTERM, a closed terminal) ends it
                // from the front end's poll; it must not wait for the program.
                m.poll();
                continue;
            }
            if (r <= 0) break;
            sink.put(buf, static_cast<std::size_t>(r));
        }
    } catch (...) {
        // The minus sign in the kill addresses the child's whole process group. The child is then
        // reaped before the exception goes on, so no zombie is left behind.
        close_fd(out[0]);
        ::kill(-pid, SIGTERM);
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        throw;
    }
    close_fd(out[0]);

    int wstatus = 0;
    while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    // Tested only after waitpid, so that a child that failed to start is reaped as well.
    if (got == static_cast<ssize_t>(sizeof child_error)) {
        result.error = child_error;
        return result;
    }
    result.started = true;
    if (WIFEXITED(wstatus)) {
        result.exit_status = WEXITSTATUS(wstatus) & 0xFF;
    } else if (WIFSIGNALED(wstatus)) {
        result.signal = WTERMSIG(wstatus);
        // A signal is given the way a shell does it: SIGTERM, 15, becomes 143.
        result.exit_status = (128 + result.signal) & 0xFF;
    }
    return result;
}

} // namespace machine
