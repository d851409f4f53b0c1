/*
 * Waits for one byte on standard input, switching a terminal to unbuffered, silent input for that
 * time and then restoring its settings.
 */
#include "key_wait.hpp"

#include <cerrno>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace standin {

namespace {

void read_one() {
    char c;
    // A read interrupted by a signal is repeated; end of input or another error ends the wait.
    while (::read(STDIN_FILENO, &c, 1) < 0 && errno == EINTR) {
    }
}

} // namespace

bool keyboard_attached() {
    if (::isatty(STDIN_FILENO)) return true;
    struct stat st {};
    return ::fstat(STDIN_FILENO, &st) == 0 && S_ISFIFO(st.st_mode);
}

void wait_for_key() {
    termios saved{};
    if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &saved) != 0) {
        read_one();
        return;
    }
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    read_one();
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

} // namespace standin
