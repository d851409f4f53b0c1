#include "machine/serial/host_serial_device.hpp"

#include "machine/serial/tty_speed.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace machine {

namespace {

constexpr int OPEN_FLAGS = O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;

// open() may be interrupted; nothing else is retried.
int open_tty(const std::string& path) {
    int fd;
    do fd = ::open(path.c_str(), OPEN_FLAGS);
    while (fd < 0 && errno == EINTR);
    return fd;
}

void close_keeping_errno(int fd) {
    const int err = errno;
    ::close(fd);
    errno = err;
}

} // namespace

std::string com_device_variable(int n) {
    return "TL5_COM" + std::to_string(n) + "_DEVICE";
}

std::string check_host_serial_device(const std::string& path) {
    const int fd = open_tty(path);
    if (fd < 0) {
        // TIOCEXCL of another program: the device is there, only busy.
        if (errno == EBUSY) return {};
        return std::strerror(errno);
    }
    const bool tty = ::isatty(fd) != 0;
    ::close(fd);
    return tty ? std::string{} : "not a terminal device";
}

int open_exclusive_tty(const std::string& path) {
    const int fd = open_tty(path);
    if (fd < 0) return -1;
    if (::isatty(fd) == 0) {
        ::close(fd);
        errno = ENOTTY;
        return -1;
    }
    // Root gets past another program's TIOCEXCL; it must still stay out.
    int exclusive = 0;
    if (::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0) {
        ::close(fd);
        errno = EBUSY;
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close_keeping_errno(fd);
        if (errno == EWOULDBLOCK) errno = EBUSY;
        return -1;
    }
    if (::ioctl(fd, TIOCEXCL) != 0) {
        close_keeping_errno(fd);
        return -1;
    }
    return fd;
}

void close_exclusive_tty(int fd) {
    if (fd < 0) return;
    // The exclusive mode belongs to the terminal, not to this descriptor:
    // it would outlive the close and shut out the next program.
    ::ioctl(fd, TIOCNXCL);
    ::flock(fd, LOCK_UN);
    ::close(fd);
}

HostSerialDevice::HostSerialDevice(std::string path) : path_(std::move(path)) {}

HostSerialDevice::~HostSerialDevice() {
    close_exclusive_tty(fd_);
}

bool HostSerialDevice::available() const {
    if (is_open()) return true;
    const int fd = open_exclusive_tty(path_);
    if (fd < 0) return false;
    close_exclusive_tty(fd);
    return true;
}

DeviceOutcome HostSerialDevice::open() {
    if (opens_ == 0) {
        fd_ = open_exclusive_tty(path_);
        if (fd_ < 0) return DeviceOutcome{errno};
    }
    ++opens_;
    return {};
}

void HostSerialDevice::close() {
    if (opens_ == 0) return;
    if (--opens_ == 0) {
        close_exclusive_tty(fd_);
        fd_ = -1;
    }
}

std::uint32_t HostSerialDevice::bit_rate() const {
    termios t{};
    if (fd_ < 0 || ::tcgetattr(fd_, &t) != 0) return 0;
    return rate_of_speed(::cfgetospeed(&t));
}

} // namespace machine
