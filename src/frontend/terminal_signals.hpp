// Signals while the terminal is in our hands: SIGINT, SIGTERM and SIGHUP end
// the host through the normal way out (which restores the terminal); a
// second one restores the saved terminal modes at once and ends the
// process. SIGWINCH marks a resize.
#pragma once

#include <termios.h>

namespace frontend {

// out_fd: where the screen is drawn, for the last-resort reset.
void install_terminal_signals(int tty_fd, const termios& saved, int out_fd);
void remove_terminal_signals();
// The first ending signal received, 0 when none.
int ending_signal();
// True once after each resize.
bool take_resize();
// Whether an ending signal or a resize waits to be acted on; other signals
// (a child's end, going on after a stop) are no reason to stop waiting.
bool terminal_signal_waiting();

} // namespace frontend
