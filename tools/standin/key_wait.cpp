#include "key_wait.hpp"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace standin {

namespace {

// One read of what is there; empty at the end of the input.
std::string read_some(std::size_t most) {
    char buf[256];
    ssize_t n;
    while ((n = ::read(STDIN_FILENO, buf, std::min(most, sizeof buf))) < 0 && errno == EINTR) {
    }
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string{};
}

} // namespace

bool keyboard_attached() {
    return ::isatty(STDIN_FILENO) || machine_keyboard();
}

bool machine_keyboard() {
    struct stat st {};
    return ::fstat(STDIN_FILENO, &st) == 0 && S_ISFIFO(st.st_mode);
}

RawKeyboard::RawKeyboard() {
    if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios raw = saved_;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
    raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    raw_ = ::tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
}

RawKeyboard::~RawKeyboard() {
    if (raw_) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
}

std::string read_key() {
    if (::isatty(STDIN_FILENO)) {
        RawKeyboard raw;
        // A key's escape sequence comes in one read.
        return read_some(16);
    }
    std::string key = read_some(1);
    // A key without a character comes as 0 and its scan code.
    if (key == std::string(1, '\0')) key += read_some(1);
    return key;
}

std::string read_typed() {
    return read_some(256);
}

} // namespace standin
