/*
 * Builds shell command lines and runs them to drive a tmux server. The calls of one Tmux object
 * share a socket and so reach the same server. start() has to come first, as it creates the
 * session that the other calls address.
 */
#include "support/tmux.hpp"

#include "support/host_run.hpp"
#include "support/sample_machine.hpp"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace tl5test {

bool have_tmux() {
    return std::system("command -v tmux >/dev/null 2>&1") == 0;
}

std::string run_command(const std::string& command) {
    std::string out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return out;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
    pclose(pipe);
    return out;
}

std::string host_command(const TempDir& dir, const std::string& options, const std::string& after,
                         const std::string& term, const std::string& env) {
    // The command names the disks relative to dir, so they must be there before it runs. Its final
    // sleep keeps the pane readable after the host has ended; as it directly follows `after`, a
    // command given there needs its own closing semicolon.
    copy_sample_set(dir, "disks", SampleSet::High);
    // A UTF-8 locale unless env says otherwise, whatever the tests run in.
    return "cd '" + dir.path() + "' && LC_ALL=C.UTF-8 " + env + " TERM=" + term + " '" +
           host_program() + "' " + options +
           " --disk A:=disks/disk1,format=1.2M --disk A:=disks/disk2,format=1.2M; " + after +
           " sleep 60";
}

std::string Tmux::run(const std::string& args) const {
    return run_command("tmux -S '" + socket_ + "' " + args);
}

void Tmux::start(const std::string& command, Size size) const {
    // Inside these double quotes the calling shell still expands $ and backquotes, before tmux
    // sees the command.
    run("new-session -d -s " + session_ + " -x " + std::to_string(size.cols) + " -y " +
        std::to_string(size.rows) + " \"" + command + "\"");
}

bool Tmux::wait_for(const std::string& text, int seconds) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (pane().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

} // namespace tl5test
