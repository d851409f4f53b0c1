/*
 * Handlers that do no more than set a flag on the first signal, so that the main code can act on
 * it outside the handler through the functions at the end. Installing keeps the earlier handlers
 * and removing puts them back, so the two calls come in pairs.
 */
#include "frontend/terminal_signals.hpp"

#include "cli/exit_status.hpp"

#include <csignal>
#include <unistd.h>

namespace frontend {

namespace {

volatile std::sig_atomic_t ending = 0;
volatile std::sig_atomic_t resized = 0;
int saved_fd = -1;
int out_fd = STDOUT_FILENO;
termios saved_modes;
constexpr int ENDING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previous[3];
struct sigaction previous_winch;

void on_ending(int sig) {
    // One flag serves all three signals, so SIGTERM after SIGINT counts as the second.
    if (ending != 0) {
        // The first one was not acted on in time: only async-signal-safe
        // calls from here.
        if (saved_fd >= 0) tcsetattr(saved_fd, TCSANOW, &saved_modes);
        static const char reset[] = "\033[0m\033[?25h\033[?1049l\r\n";
        if (write(out_fd, reset, sizeof reset - 1) < 0) {
        }
        _exit(cli::status_for_signal(sig));
    }
    ending = sig;
}

void on_winch(int) {
    resized = 1;
}

} // namespace

void install_terminal_signals(int tty_fd, const termios& saved, int out) {
    // Set before the handlers go in, since a signal may arrive as soon as they do.
    saved_fd = tty_fd;
    out_fd = out;
    saved_modes = saved;
    ending = 0;
    resized = 0;
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = on_ending; // no SA_RESTART: a blocking wait ends early
    for (int i = 0; i < 3; ++i) sigaction(ENDING_SIGNALS[i], &sa, &previous[i]);
    sa.sa_handler = on_winch;
    sigaction(SIGWINCH, &sa, &previous_winch);
}

void remove_terminal_signals() {
    for (int i = 0; i < 3; ++i) sigaction(ENDING_SIGNALS[i], &previous[i], nullptr);
    sigaction(SIGWINCH, &previous_winch, nullptr);
    saved_fd = -1;
}

int ending_signal() {
    return ending;
}

bool terminal_signal_waiting() {
    return ending != 0 || resized != 0;
}

bool take_resize() {
    if (resized == 0) return false;
    // Several resizes before a call count as one.
    resized = 0;
    return true;
}

} // namespace frontend
