#include "setport.hpp"

#include "machine/serial/host_serial_device.hpp"
#include "machine/serial/tty_speed.hpp"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace standin {

namespace {

constexpr char MODEM_COMMAND[] = "AT\r";
constexpr char MODEM_ANSWER[] = "OK";
constexpr int MAX_COM = 8;

using Clock = std::chrono::steady_clock;

// Ready, or hung up (a read or write then says which).
int wait_for(int fd, short events, Clock::time_point deadline) {
    // Rounded up: the wait may not end before the deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return 0;
    pollfd p{fd, events, 0};
    const int r = ::poll(&p, 1, static_cast<int>(left));
    return r < 0 && errno == EINTR ? wait_for(fd, events, deadline) : r;
}

// 8 data bits, no parity, 1 stop bit, raw, at the rate; modem status lines
// ignored so that a modem without carrier still takes commands. HUPCL off:
// DTR stays raised when the device is closed.
std::string set_line(int fd, long rate) {
    const auto speed = machine::speed_of_rate(static_cast<std::uint32_t>(rate));
    if (!speed) return std::to_string(rate) + " baud cannot be set on this device";
    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return std::string("cannot read its settings: ") + std::strerror(errno);
    ::cfmakeraw(&t);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS | HUPCL);
    t.c_cflag |= CS8 | CREAD | CLOCAL;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (::cfsetispeed(&t, *speed) != 0 || ::cfsetospeed(&t, *speed) != 0 ||
        ::tcsetattr(fd, TCSANOW, &t) != 0)
        return std::string("cannot set ") + std::to_string(rate) +
               " baud 8N1: " + std::strerror(errno);
    // tcsetattr succeeds when any one change was made: check the rate took.
    termios now{};
    if (::tcgetattr(fd, &now) != 0 || ::cfgetospeed(&now) != *speed)
        return std::to_string(rate) + " baud did not take on this device";
    return {};
}

// False when the device has no modem-control lines (a pseudo-terminal).
bool raise_lines(int fd, std::string& error) {
    int lines = TIOCM_DTR | TIOCM_RTS;
    if (::ioctl(fd, TIOCMBIS, &lines) == 0) return true;
    if (errno != ENOTTY && errno != EINVAL)
        error = std::string("cannot raise DTR and RTS: ") + std::strerror(errno);
    return false;
}

// A device whose far end has gone: a pseudo-terminal whose other side is
// closed reads as EIO or an end of file, and polls as hung up.
bool hang_up_error(int err) {
    return err == EIO || err == ENXIO;
}

// Sends the command and collects what comes back until the answer is in, the
// far end hangs up or the time is up.
std::string ask_modem(int fd, SetportResult& r) {
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(ANSWER_MILLISECONDS);
    ::tcflush(fd, TCIFLUSH); // old input is no answer to this command
    std::size_t sent = 0;
    while (sent < sizeof MODEM_COMMAND - 1) {
        const ssize_t w = ::write(fd, MODEM_COMMAND + sent, sizeof MODEM_COMMAND - 1 - sent);
        if (w > 0) {
            sent += static_cast<std::size_t>(w);
        } else if (w < 0 && hang_up_error(errno)) {
            r.hung_up = true;
            return {};
        } else if (w < 0 && errno != EAGAIN && errno != EINTR) {
            r.error = std::string("cannot send to the modem: ") + std::strerror(errno);
            return {};
        } else if (wait_for(fd, POLLOUT, deadline) <= 0) {
            r.error = "the device takes no output";
            return {};
        }
    }
    std::string reply;
    r.answered = false;
    while (!r.answered && wait_for(fd, POLLIN, deadline) > 0) {
        char buf[256];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            reply.append(buf, static_cast<std::size_t>(n));
            r.answered = reply.find(MODEM_ANSWER) != std::string::npos;
        } else if (n == 0 || hang_up_error(errno)) {
            r.hung_up = true;
            break;
        } else if (errno != EAGAIN && errno != EINTR) {
            break;
        }
    }
    return reply;
}

} // namespace

std::string device_for_port(const std::string& port) {
    if (port.size() != 4 || strncasecmp(port.c_str(), "COM", 3) != 0) return {};
    const int n = port[3] - '0';
    if (n < 1 || n > MAX_COM) return {};
    const char* path = std::getenv(machine::com_device_variable(n).c_str());
    return path == nullptr ? std::string{} : path;
}

SetportResult set_up_port(const std::string& device, const PortSettings& settings) {
    SetportResult r;
    r.device = device;
    const int fd = machine::open_exclusive_tty(device);
    if (fd < 0) {
        if (errno == EBUSY)
            r.error = "in use by another program";
        else if (errno == ENOTTY)
            r.error = "not a terminal device";
        else
            r.error = std::string("cannot open: ") + std::strerror(errno);
        return r;
    }
    r.error = set_line(fd, settings.baud_rate);
    if (r.ok()) {
        r.bit_rate = settings.baud_rate;
        r.modem_lines = raise_lines(fd, r.error);
    }
    if (r.ok() && settings.modem != DIRECT_CABLED) {
        r.modem = true;
        r.reply = ask_modem(fd, r);
    }
    machine::close_exclusive_tty(fd);
    return r;
}

} // namespace standin
