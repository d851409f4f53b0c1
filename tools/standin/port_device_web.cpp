// Inside the page's program the port's device is the end of the machine's
// serial line (the modem) in memory, under the path the machine gave for
// the port: what is written there goes to the modem, what it says comes
// back, and a wait lets the machine move the line's bytes (and the page
// have its thread). Such an end has no modem-control lines, as a
// pseudo-terminal has none: the rate 0 stands for a dropped DTR.
#include "port_device.hpp"

#include "machine/programs/in_process.hpp"
#include "machine/serial/line_end.hpp"
#include "machine/serial/tty_speed.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>

namespace standin {

namespace {

using Clock = std::chrono::steady_clock;

// As much as a pseudo-terminal holds towards the line.
constexpr std::size_t TO_LINE_ROOM = 4096;
// A wait looks this often whether the line or the keyboard has something:
// what a modem answers is there about as soon as on a pseudo-terminal.
constexpr int LOOK_EVERY_MS = 5;

// The end of the generation opened, nullptr once it has hung up.
machine::LineEnd* held_end(const std::string& path, int generation) {
    machine::LineEnd* end = machine::line_end(path);
    return end != nullptr && end->open && static_cast<int>(end->generation) == generation ? end
                                                                                          : nullptr;
}

// Lets the machine move the line's bytes until `done` holds or the time is
// over; whether it held.
template <class Done> bool wait_until(Done done, int timeout_ms) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (done()) return true;
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (timeout_ms >= 0 && left <= 0) return false;
        machine::ProgramInput::wait(
            timeout_ms < 0 ? LOOK_EVERY_MS : std::min(LOOK_EVERY_MS, static_cast<int>(left)));
    }
}

} // namespace

PortDevice::~PortDevice() {
    close();
}

int PortDevice::open(const std::string& path) {
    close();
    machine::LineEnd* end = machine::line_end(path);
    if (end == nullptr || !end->open) return ENOENT;
    if (end->held) return EBUSY;
    end->held = true;
    path_ = path;
    fd_ = static_cast<int>(end->generation);
    return 0;
}

void PortDevice::close() {
    if (fd_ < 0) return;
    if (machine::LineEnd* end = held_end(path_, fd_)) end->held = false;
    fd_ = -1;
}

std::string PortDevice::set_line(long rate) {
    if (!machine::speed_of_rate(static_cast<std::uint32_t>(rate)))
        return std::to_string(rate) + " baud cannot be set on this device";
    machine::LineEnd* end = held_end(path_, fd_);
    if (end == nullptr) return std::string("cannot read its settings: ") + std::strerror(EIO);
    end->rate = static_cast<std::uint32_t>(rate);
    return {};
}

bool PortDevice::raise_lines(std::string& /*error*/) {
    return false;
}

void PortDevice::discard_input() {
    if (machine::LineEnd* end = held_end(path_, fd_)) end->to_program.clear();
}

ssize_t PortDevice::write(const char* data, std::size_t n) {
    machine::LineEnd* end = held_end(path_, fd_);
    if (end == nullptr) {
        errno = EIO;
        return -1;
    }
    const std::size_t room = TO_LINE_ROOM - std::min(TO_LINE_ROOM, end->from_program.size());
    if (room == 0) {
        errno = EAGAIN;
        return -1;
    }
    const std::size_t taken = std::min(n, room);
    end->from_program.append(data, taken);
    return static_cast<ssize_t>(taken);
}

ssize_t PortDevice::read(char* buf, std::size_t n) {
    machine::LineEnd* end = held_end(path_, fd_);
    if (end == nullptr) {
        errno = EIO;
        return -1;
    }
    if (end->to_program.empty()) {
        errno = EAGAIN;
        return -1;
    }
    const std::size_t got = end->to_program.copy(buf, n);
    end->to_program.erase(0, got);
    return static_cast<ssize_t>(got);
}

int PortDevice::wait(short events, int timeout_ms) {
    const auto ready = [&] {
        const machine::LineEnd* end = held_end(path_, fd_);
        if (end == nullptr) return true; // hung up
        return ((events & POLLIN) != 0 && !end->to_program.empty()) ||
               ((events & POLLOUT) != 0 && end->from_program.size() < TO_LINE_ROOM);
    };
    return wait_until(ready, timeout_ms) ? 1 : 0;
}

void PortDevice::drop_dtr(bool /*modem_lines*/, std::chrono::milliseconds how_long) {
    machine::LineEnd* end = held_end(path_, fd_);
    if (end == nullptr) return;
    const std::uint32_t rate = end->rate;
    end->rate = 0;
    wait_until([] { return false; }, static_cast<int>(how_long.count()));
    if ((end = held_end(path_, fd_)) != nullptr) end->rate = rate;
}

std::optional<bool> PortDevice::dcd() const {
    return std::nullopt;
}

bool wait_keys_or_line(PortDevice* line, int timeout_ms, Ready& ready) {
    const auto any = [&] {
        // No keyboard: its input has ended, as an empty standard input has.
        ready.keys = !machine::ProgramInput::attached() || machine::ProgramInput::ready();
        ready.line = line != nullptr && line->wait(POLLIN, 0) > 0;
        return ready.keys || ready.line;
    };
    wait_until(any, timeout_ms);
    return true;
}

} // namespace standin
