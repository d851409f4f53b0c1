#include "machine/programs/host_spawn.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace machine {

namespace {

// A NULL-terminated list of the strings, which outlive it.
std::vector<char*> pointers(const std::vector<std::string>& strings) {
    std::vector<char*> list;
    list.reserve(strings.size() + 1);
    for (const std::string& s : strings) list.push_back(const_cast<char*>(s.c_str()));
    list.push_back(nullptr);
    return list;
}

// The signals the host has handlers for, as its status tells them (one read
// instead of asking for each signal; the status comes whole in one); every
// signal when that cannot be read.
sigset_t caught_signals() {
    sigset_t caught;
    sigfillset(&caught);
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return caught;
    char status[8192];
    ssize_t size;
    while ((size = ::read(fd, status, sizeof status - 1)) < 0 && errno == EINTR) {
    }
    ::close(fd);
    if (size <= 0) return caught;
    status[size] = '\0';
    const char* line = std::strstr(status, "\nSigCgt:");
    if (line == nullptr) return caught;
    char* end = nullptr;
    const unsigned long long mask = std::strtoull(line + 8, &end, 16);
    if (end == line + 8) return caught;
    sigemptyset(&caught);
    for (int sig = 1; sig <= 64 && sig < NSIG; ++sig)
        if ((mask >> (sig - 1)) & 1U) sigaddset(&caught, sig);
    return caught;
}

} // namespace

int spawn_program(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                  const SpawnSetup& setup, pid_t& pid) {
    if (argv.empty() || argv.front().empty()) return ENOENT;
    const std::vector<char*> arg_list = pointers(argv);
    const std::vector<char*> env_list = pointers(env);
    char* const* const args = arg_list.data();
    char* const* const envp = env_list.data();
    const char* const dir = setup.dir.c_str();
    const int input = setup.input, output = setup.output;
    const sigset_t caught = caught_signals();
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigset_t all, old;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &old);
    // Set by the child, in the memory it shares, when it could not start.
    volatile int start_error = 0;
    // The child runs in the host's memory while the host waits. On this
    // host it has its own handlers and descriptors: it changes only those,
    // errno, its locals and start_error, calls only what keeps to its own
    // stack (system calls, sigismember, glibc's execvpe), and never
    // returns. Its handlers go back to their defaults before any signal is
    // let in.
    // NOLINTBEGIN(clang-analyzer-security.insecureAPI.vfork,clang-analyzer-unix.Vfork)
    const pid_t child = ::vfork();
    if (child == 0) {
        for (int sig = 1; sig < NSIG; ++sig)
            if (sigismember(&caught, sig) == 1) ::sigaction(sig, &default_action, nullptr);
        // Its own process group, so that ending it reaches what it started.
        ::setpgid(0, 0);
        const int in = input >= 0 ? input : ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (::chdir(dir) != 0 || in < 0 || ::dup2(in, 0) < 0 || ::dup2(output, 1) < 0 ||
            ::dup2(output, 2) < 0) {
            start_error = errno;
        } else {
            ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
            ::execvpe(args[0], args, envp);
            start_error = errno;
        }
        ::_exit(127);
    }
    // NOLINTEND(clang-analyzer-security.insecureAPI.vfork,clang-analyzer-unix.Vfork)
    const int vfork_error = errno;
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (child < 0) return vfork_error;
    if (start_error != 0) {
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        return start_error;
    }
    pid = child;
    return 0;
}

} // namespace machine
