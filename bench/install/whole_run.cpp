// Times a command until every process it started has ended, not only until
// the command itself returns: as a subreaper this process gets whatever the
// command leaves behind, and waits for that too. Adds a line to TIMES with
// the two wall times in seconds (the whole run, then the command's own
// return) and the monotonic clock's reading when the last process other
// than the command ended (0 when there was none: phases.sh compares it with
// perf's times), and ends with the command's status. Built and run by run.sh:
//
//   whole_run TIMES COMMAND [ARG...]
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double now() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: whole_run TIMES COMMAND [ARG...]\n");
        return 64;
    }
    std::FILE* times = std::fopen(argv[1], "ae");
    if (times == nullptr) {
        std::perror(argv[1]);
        return 73;
    }
    if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        std::perror("whole_run: prctl");
        return 70;
    }
    const double start = now();
    const pid_t command = ::fork();
    if (command < 0) {
        std::perror("whole_run: fork");
        return 70;
    }
    if (command == 0) {
        ::execvp(argv[2], argv + 2);
        std::perror("whole_run: exec");
        ::_exit(127);
    }
    double returned = 0;
    double others_end = 0;
    int status = 0;
    for (;;) {
        int s = 0;
        const pid_t pid = ::waitpid(-1, &s, 0);
        if (pid < 0 && errno == EINTR) continue;
        if (pid < 0) break;
        if (pid == command) {
            returned = now();
            status = s;
        } else {
            others_end = now();
        }
    }
    std::fprintf(times, "%.6f %.6f %.6f\n", now() - start, returned - start, others_end);
    if (std::fclose(times) != 0) {
        std::perror(argv[1]);
        return 74;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
