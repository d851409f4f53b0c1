#include "terminal_session.hpp"

#include "ansi_screen.hpp"
#include "carrier_watch.hpp"
#include "key_input.hpp"
#include "key_wait.hpp"
#include "key_wait_pacer.hpp"
#include "terminal_view.hpp"
#include "typed_commands.hpp"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace standin {

namespace {

using Clock = CarrierWatch::Clock;

// The status line's clock moves on this often.
constexpr int TICK_MS = 250;
// DTR stays down this long for a modem to notice.
constexpr auto DTR_DROP = std::chrono::milliseconds(500);
constexpr int WRITE_WAIT_MS = 2000;

void show(const std::string& bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

// Sends everything, waiting for a slow line a bounded time. False when the
// device has hung up.
bool send(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, WRITE_WAIT_MS) <= 0) return true; // the line takes no more now
        } else {
            return false;
        }
    }
    return true;
}

void drop_dtr(int fd, bool modem_lines) {
    if (modem_lines) {
        int dtr = TIOCM_DTR;
        ::ioctl(fd, TIOCMBIC, &dtr);
        std::this_thread::sleep_for(DTR_DROP);
        ::ioctl(fd, TIOCMBIS, &dtr);
        return;
    }
    // A pseudo-terminal has no DTR: the rate 0 stands for its drop.
    termios saved{};
    if (::tcgetattr(fd, &saved) != 0) return;
    termios dropped = saved;
    ::cfsetospeed(&dropped, B0);
    ::tcsetattr(fd, TCSANOW, &dropped);
    std::this_thread::sleep_for(DTR_DROP);
    ::tcsetattr(fd, TCSANOW, &saved);
}

std::optional<bool> dcd_of(int fd) {
    int lines = 0;
    if (::ioctl(fd, TIOCMGET, &lines) != 0) return std::nullopt;
    return (lines & TIOCM_CD) != 0;
}

} // namespace

void run_terminal(int fd, const TerminalSetup& setup) {
    AnsiScreen screen(TERMINAL_ROWS, TERMINAL_COLS);
    TerminalView view(setup.monochrome, setup.encoding);
    CarrierWatch carrier;
    KeyInput keys(setup.machine_keys);
    KeyWaitPacer pacer;
    TypedCommands commands;
    LineState state{.port = setup.port, .rate = setup.rate};
    pacer.line_spoke(Clock::now());
    const auto update = [&] {
        const Clock::time_point now = Clock::now();
        if (setup.modem_lines && !state.line_down)
            if (const auto dcd = dcd_of(fd)) carrier.set_dcd(*dcd, now);
        state.carrier = carrier.carrier();
        state.seconds_online = carrier.seconds_online(now);
        show(view.draw(screen, state));
        if (setup.key_waits && pacer.due(carrier, now)) {
            announce_key_wait();
            pacer.announced();
        }
    };
    const auto to_line = [&](std::string_view bytes) {
        if (bytes.empty()) return;
        pacer.typed(Clock::now());
        for (const std::string& line : commands.take(bytes)) {
            // Whether the modem is online is what the watch knew before the line.
            pacer.command_sent(carrier, Clock::now());
            carrier.command_sent(line);
        }
        if (!state.line_down && !send(fd, bytes)) state.line_down = true;
    };
    update();
    for (;;) {
        const int pace = setup.key_waits ? pacer.wait_ms(Clock::now()) : -1;
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {state.line_down ? -1 : fd, POLLIN, 0}};
        const int ready = ::poll(fds, 2, pace < 0 ? TICK_MS : std::min(pace, TICK_MS));
        if (ready < 0 && errno != EINTR) break;
        if (ready == 0) to_line(keys.flush());
        if (fds[1].revents != 0) {
            char buf[4096];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0) {
                const std::string_view got(buf, static_cast<std::size_t>(n));
                pacer.line_spoke(Clock::now());
                screen.feed(got);
                carrier.from_line(got, Clock::now());
                if (!screen.answers().empty() && !send(fd, std::exchange(screen.answers(), {})))
                    state.line_down = true;
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                state.line_down = true;
                carrier.lost();
            }
        }
        if (fds[0].revents != 0) {
            char buf[256];
            const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
            if (n <= 0 && !(n < 0 && errno == EINTR)) break; // the keyboard is gone
            if (n > 0) {
                const KeyAction a = keys.take(std::string_view(buf, static_cast<std::size_t>(n)));
                to_line(a.to_line);
                if (a.hang_up) {
                    if (!state.line_down) drop_dtr(fd, setup.modem_lines);
                    break;
                }
            }
        }
        update();
    }
    // What the console shows next starts under the frame.
    show(sgr(0x07) + move_to(TERMINAL_ROWS + 3, 0));
}

} // namespace standin
