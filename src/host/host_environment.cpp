/*
 * Gathers what the option defaults depend on from the running process, with fallbacks where the
 * system gives no answer.
 */
#include "host/options.hpp"

#include <climits>
#include <unistd.h>

namespace host {

HostEnvironment HostEnvironment::of_process() {
    HostEnvironment env;
    char buf[PATH_MAX];
    // readlink adds no terminating zero, so one byte of buf stays free for it.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
        buf[n] = '\0';
        std::string exe(buf);
        env.exe_dir = exe.substr(0, exe.rfind('/'));
    } else {
        env.exe_dir = ".";
    }
    if (getcwd(buf, sizeof buf) != nullptr) env.work_dir = buf;
    env.stdin_terminal = isatty(STDIN_FILENO) != 0;
    return env;
}

} // namespace host
