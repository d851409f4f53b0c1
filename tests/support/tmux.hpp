// A tmux server of a test's own (its socket in a temporary folder): runs a
// command in a pane of a given size, sends keys and reads what the pane shows.
#pragma once

#include "support/temp_dir.hpp"

#include <string>

namespace tl5test {

bool have_tmux();

// Runs a shell command and gives what it printed (stdout and stderr).
std::string run_command(const std::string& command);

// The shell command that runs the host in dir on a copy of the high set;
// `after` runs once the host has ended, `env` (NAME=VALUE ...) goes before
// it. The command is given to tmux in double quotes: `after` writes \\$?
// for the host's status.
std::string host_command(const TempDir& dir, const std::string& options,
                         const std::string& after = "", const std::string& term = "xterm-256color",
                         const std::string& env = "");

class Tmux {
  public:
    explicit Tmux(const TempDir& dir) : socket_(dir / "tmux.sock"), session_("tl5") {}
    ~Tmux() { run("kill-server"); }
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;

    // A tmux command line after `tmux -S SOCKET`, and what it printed.
    std::string run(const std::string& args) const;
    struct Size {
        int cols;
        int rows;
    };
    // The command is given to tmux in double quotes.
    void start(const std::string& command, Size size) const;
    void keys(const std::string& keys) const { run("send-keys -t " + session_ + " " + keys); }
    std::string pane() const { return run("capture-pane -p -t " + session_); }
    std::string title() const { return run("display -p -t " + session_ + " '#{pane_title}'"); }
    // Waits until the pane shows text, up to a deadline.
    bool wait_for(const std::string& text, int seconds = 20) const;

  private:
    std::string socket_;
    std::string session_;
};

} // namespace tl5test
