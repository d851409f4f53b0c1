/*
 * Drives one tty through a descriptor that the object owns from open() to close(). After opening,
 * set_line() fixes the format and rate, and raise_lines() tells whether modem-control lines exist;
 * drop_dtr() needs that answer to choose its method. The last function polls the device together
 * with standard input, so one wait serves both.
 */
#include "port_device.hpp"

#include "machine/serial/host_serial_device.hpp"
#include "machine/serial/tty_speed.hpp"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace standin {

PortDevice::~PortDevice() {
    close();
}

int PortDevice::open(const std::string& path) {
    // Reopening releases the descriptor already held, which would otherwise leak.
    close();
    fd_ = machine::open_exclusive_tty(path);
    if (fd_ < 0) return errno;
    path_ = path;
    return 0;
}

void PortDevice::close() {
    if (fd_ >= 0) machine::close_exclusive_tty(fd_);
    fd_ = -1;
}

std::string PortDevice::set_line(long rate) {
    const auto speed = machine::speed_of_rate(static_cast<std::uint32_t>(rate));
    if (!speed) return std::to_string(rate) + " baud cannot be set on this device";
    termios t{};
    if (::tcgetattr(fd_, &t) != 0)
        return std::string("cannot read its settings: ") + std::strerror(errno);
    ::cfmakeraw(&t);
    // CSIZE is a mask and must be cleared before CS8 is set. Without CRTSCTS, output doesn't wait
    // for CTS; without HUPCL, the last close leaves DTR up.
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS | HUPCL);
    t.c_cflag |= CS8 | CREAD | CLOCAL;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (::cfsetispeed(&t, *speed) != 0 || ::cfsetospeed(&t, *speed) != 0 ||
        ::tcsetattr(fd_, TCSANOW, &t) != 0)
        return std::string("cannot set ") + std::to_string(rate) +
               " baud 8N1: " + std::strerror(errno);
    // tcsetattr succeeds when any one change was made: check the rate took.
    termios now{};
    if (::tcgetattr(fd_, &now) != 0 || ::cfgetospeed(&now) != *speed)
        return std::to_string(rate) + " baud did not take on this device";
    return {};
}

bool PortDevice::raise_lines(std::string& error) {
    int lines = TIOCM_DTR | TIOCM_RTS;
    if (::ioctl(fd_, TIOCMBIS, &lines) == 0) return true;
    // These two errors mean the device has no such lines: the result is false with error
    // untouched, so the caller should pass it in empty.
    if (errno != ENOTTY && errno != EINVAL)
        error = std::string("cannot raise DTR and RTS: ") + std::strerror(errno);
    return false;
}

void PortDevice::discard_input() {
    ::tcflush(fd_, TCIFLUSH);
}

ssize_t PortDevice::write(const char* data, std::size_t n) {
    return ::write(fd_, data, n);
}

ssize_t PortDevice::read(char* buf, std::size_t n) {
    return ::read(fd_, buf, n);
}

int PortDevice::wait(short events, int timeout_ms) {
    pollfd p{fd_, events, 0};
    return ::poll(&p, 1, timeout_ms);
}

// Blocks the calling thread for the whole of how_long on either path.
void PortDevice::drop_dtr(bool modem_lines, std::chrono::milliseconds how_long) {
    if (modem_lines) {
        int dtr = TIOCM_DTR;
        ::ioctl(fd_, TIOCMBIC, &dtr);
        std::this_thread::sleep_for(how_long);
        ::ioctl(fd_, TIOCMBIS, &dtr);
        return;
    }
    termios saved{};
    if (::tcgetattr(fd_, &saved) != 0) return;
    // Only the copy gets rate 0; writing back the saved settings restores the earlier rate.
    termios dropped = saved;
    ::cfsetospeed(&dropped, B0);
    ::tcsetattr(fd_, TCSANOW, &dropped);
    std::this_thread::sleep_for(how_long);
    ::tcsetattr(fd_, TCSANOW, &saved);
}

// No value means the lines can't be read, which differs from false, a line without carrier.
std::optional<bool> PortDevice::dcd() const {
    int lines = 0;
    if (::ioctl(fd_, TIOCMGET, &lines) != 0) return std::nullopt;
    return (lines & TIOCM_CD) != 0;
}

bool wait_keys_or_line(PortDevice* line, int timeout_ms, Ready& ready) {
    // poll skips a negative descriptor and reports nothing for it, so with a null or closed line
    // only the keyboard is watched.
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {-1, POLLIN, 0}};
    if (line != nullptr) fds[1].fd = line->fd_;
    const int r = ::poll(fds, 2, timeout_ms);
    // Any event counts, not just POLLIN, so a hang-up or the end of input also wakes the caller.
    ready = Ready{.keys = r > 0 && fds[0].revents != 0, .line = r > 0 && fds[1].revents != 0};
    // A signal is no failure: the caller gets true with nothing ready and can wait again.
    return r >= 0 || errno == EINTR;
}

} // namespace standin
