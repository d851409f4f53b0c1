/*
 * Waits for a child by polling until it ends or its time is up, and reads back files that a run
 * may have left. Messages are added to err, so text already there is kept.
 */
#include "support/child.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>

namespace tl5test {

int wait_child(pid_t pid, int timeout_seconds, std::string& err) {
    int signal = 0;
    return wait_child(pid, timeout_seconds, err, signal);
}

int wait_child(pid_t pid, int timeout_seconds, std::string& err, int& signal) {
    signal = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    int wstatus = 0;
    for (;;) {
        const pid_t r = waitpid(pid, &wstatus, WNOHANG);
        if (r == pid) break;
        // A wait broken off by a signal handler is simply tried again; any other error, such as a
        // pid that is no child, ends the wait.
        if (r < 0 && errno != EINTR) {
            err += std::string("waitpid: ") + std::strerror(errno) + "\n";
            return -1;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // This wait may block, as SIGKILL cannot be ignored, and it reaps the child. signal
            // stays 0, which sets a timeout apart from a child that died by itself.
            waitpid(pid, &wstatus, 0);
            err += "the run did not end within " + std::to_string(timeout_seconds) +
                   " seconds and was killed\n";
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (WIFEXITED(wstatus)) return WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus)) signal = WTERMSIG(wstatus);
    if (WIFSIGNALED(wstatus))
        err += std::string("the run died of signal ") + strsignal(WTERMSIG(wstatus)) + "\n";
    return -1;
}

// A missing file and an empty one give the same result.
std::string read_file_or_empty(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace tl5test
