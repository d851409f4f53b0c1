// The exit statuses of tl5ins, tl5pack and tl5prog. What goes wrong around
// the work itself takes the BSD sysexits values, the same in every program.
#pragma once

#include <csignal>

namespace cli {

constexpr int STATUS_OK = 0;
// A tool could not do its work; its message says why.
constexpr int STATUS_FAILED = 1;
// Unusable options or arguments (one line says what is wrong).
constexpr int STATUS_USAGE = 64;
// A headless run waits for a key that neither its key script nor its
// answers give.
constexpr int STATUS_SCRIPT_ENDED = 65;
// The installer never started: no install.bat, or one that never runs it.
constexpr int STATUS_NO_INSTALLER = 66;
// An internal error of the program.
constexpr int STATUS_INTERNAL = 70;
// A disk in use was removed or replaced, or could not be flushed to the
// host's disk: files written to it are lost (a line names it).
constexpr int STATUS_DISK_LOST = 74;
// The installer ended early (Esc, or a failure its last screen tells): the
// status it gives when it stops short.
constexpr int STATUS_ENDED_EARLY = 255;

// A run ended by signal sig: the shell's convention, 128 + the signal.
constexpr int SIGNAL_STATUS_BASE = 128;
constexpr int status_for_signal(int sig) {
    return SIGNAL_STATUS_BASE + sig;
}
// The signal a status stands for, or 0 when it stands for none.
constexpr int signal_of_status(int status) {
    return status > SIGNAL_STATUS_BASE && status < SIGNAL_STATUS_BASE + NSIG
               ? status - SIGNAL_STATUS_BASE
               : 0;
}
// The person quit (Esc at the "terminal too small" notice, or Ctrl+C before
// the program ignores break): as if interrupted.
constexpr int STATUS_QUIT = status_for_signal(SIGINT);
// The terminal went away.
constexpr int STATUS_HANGUP = status_for_signal(SIGHUP);

} // namespace cli
