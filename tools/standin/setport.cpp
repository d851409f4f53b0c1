#include "setport.hpp"

#include "machine/serial/host_serial_device.hpp"
#include "port_device.hpp"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <strings.h>

namespace standin {

namespace {

constexpr char MODEM_COMMAND[] = "AT\r";
constexpr char MODEM_ANSWER[] = "OK";
constexpr int MAX_COM = 8;

using Clock = std::chrono::steady_clock;

// Ready, or hung up (a read or write then says which).
int wait_for(PortDevice& device, short events, Clock::time_point deadline) {
    // Rounded up: the wait may not end before the deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return 0;
    const int r = device.wait(events, static_cast<int>(left));
    return r < 0 && errno == EINTR ? wait_for(device, events, deadline) : r;
}

// A device whose far end has gone: a pseudo-terminal whose other side is
// closed reads as EIO or an end of file, and polls as hung up.
bool hang_up_error(int err) {
    return err == EIO || err == ENXIO;
}

// Sends the command and collects what comes back until the answer is in, the
// far end hangs up or the time is up.
std::string ask_modem(PortDevice& device, SetportResult& r) {
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(ANSWER_MILLISECONDS);
    device.discard_input(); // old input is no answer to this command
    std::size_t sent = 0;
    while (sent < sizeof MODEM_COMMAND - 1) {
        const ssize_t w = device.write(MODEM_COMMAND + sent, sizeof MODEM_COMMAND - 1 - sent);
        if (w > 0) {
            sent += static_cast<std::size_t>(w);
        } else if (w < 0 && hang_up_error(errno)) {
            r.hung_up = true;
            return {};
        } else if (w < 0 && errno != EAGAIN && errno != EINTR) {
            r.error = std::string("cannot send to the modem: ") + std::strerror(errno);
            return {};
        } else if (wait_for(device, POLLOUT, deadline) <= 0) {
            r.error = "the device takes no output";
            return {};
        }
    }
    std::string reply;
    r.answered = false;
    while (!r.answered && wait_for(device, POLLIN, deadline) > 0) {
        char buf[256];
        const ssize_t n = device.read(buf, sizeof buf);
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
    PortDevice port;
    if (const int err = port.open(device); err != 0) {
        if (err == EBUSY)
            r.error = "in use by another program";
        else if (err == ENOTTY)
            r.error = "not a terminal device";
        else
            r.error = std::string("cannot open: ") + std::strerror(err);
        return r;
    }
    r.error = port.set_line(settings.baud_rate);
    if (r.ok()) {
        r.bit_rate = settings.baud_rate;
        r.modem_lines = port.raise_lines(r.error);
    }
    if (r.ok() && settings.modem != DIRECT_CABLED) {
        r.modem = true;
        r.reply = ask_modem(port, r);
    }
    return r;
}

} // namespace standin
