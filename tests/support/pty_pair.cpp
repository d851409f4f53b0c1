/*
 * Keeps a socat child running that owns two linked pseudo-terminals, and queries or changes
 * terminal settings through the stty command. The constructor returns only once both links can be
 * used, and unplug, which the destructor also calls, ends and reaps the child.
 */
#include "support/pty_pair.hpp"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tl5test {

namespace {

// stat follows links, so a link counts only once the terminal behind it exists too.
bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::string run_stty(const std::string& path, const std::string& args, int& status) {
    const std::string command = "stty -F '" + path + "' " + args + " 2>/dev/null";
    std::FILE* p = ::popen(command.c_str(), "r");
    if (p == nullptr) {
        status = -1;
        return {};
    }
    std::string out;
    char buf[256];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // pclose gives the shell's wait status, which is 0 only when stty succeeded.
    status = ::pclose(p);
    return out;
}

} // namespace

PtyPair::PtyPair() {
    const std::string a = "pty,raw,echo=0,link=" + device();
    const std::string b = "pty,raw,echo=0,link=" + peer();
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        ::execlp("socat", "socat", a.c_str(), b.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!exists(device()) || !exists(peer())) {
        int status = 0;
        // A socat that ended early is reaped by this call. Clearing pid_ keeps unplug from
        // signalling a process number that may be in use again.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("socat ended before making the pty pair");
        }
        if (std::chrono::steady_clock::now() > deadline) {
            // Needed here because the destructor does not run when the constructor throws; socat
            // would go on running.
            unplug();
            throw std::runtime_error("socat made no pty pair within 10 seconds");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

PtyPair::~PtyPair() {
    unplug();
}

void PtyPair::unplug() {
    if (pid_ < 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    // Makes a second call harmless, such as the destructor's after a test has unplugged the pair.
    pid_ = -1;
}

long stty_speed(const std::string& path) {
    int status = 0;
    const std::string out = run_stty(path, "", status);
    long speed = -1;
    // Output starting with "speed 9600 baud" yields 9600.
    if (status != 0 || std::sscanf(out.c_str(), "speed %ld baud", &speed) != 1) return -1;
    return speed;
}

bool stty_set(const std::string& path, const std::string& args) {
    int status = 0;
    run_stty(path, args, status);
    return status == 0;
}

} // namespace tl5test
