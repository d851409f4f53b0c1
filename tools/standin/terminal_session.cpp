/*
 * Runs an interactive terminal between the keyboard and an open PortDevice. Each round of
 * run_terminal waits for keys or line bytes, feeds line bytes to the AnsiScreen and the carrier
 * watch, passes typed bytes to the device, and then redraws through TerminalView. state.line_down
 * is shared by the steps: once set it stays set, and the device is no longer polled, read or
 * written. The loop ends on the hang-up key, on the end of the keyboard's input or when the wait
 * fails.
 */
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
#include <poll.h>

namespace standin {

namespace {

using Clock = CarrierWatch::Clock;

// The status line's clock moves on this often.
constexpr int TICK_MS = 250;
// DTR stays down this long for a modem to notice.
constexpr auto DTR_DROP = std::chrono::milliseconds(500);
// Applies to each wait for room, not to a whole send.
constexpr int WRITE_WAIT_MS = 2000;

void show(const std::string& bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    // The drawing bytes need not hold a newline, so without the flush they could sit in the buffer
    // while the loop waits.
    std::fflush(stdout);
}

// Sends everything, waiting for a slow line a bounded time. False when the
// device has hung up.
bool send(PortDevice& device, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = device.write(bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            // True here means only that the device has not hung up; the bytes still left are
            // dropped.
            if (device.wait(POLLOUT, WRITE_WAIT_MS) <= 0) return true; // the line takes no more now
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

void run_terminal(PortDevice& device, const TerminalSetup& setup) {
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
        // Asked before the state is filled, so the status line shows this round's carrier. An
        // empty answer leaves the carrier as it was.
        if (setup.modem_lines && !state.line_down)
            if (const auto dcd = device.dcd()) carrier.set_dcd(*dcd, now);
        state.carrier = carrier.carrier();
        state.seconds_online = carrier.seconds_online(now);
        show(view.draw(screen, state));
        // Comes after show, so the screen is already drawn when the key wait is announced.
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
        if (!state.line_down && !send(device, bytes)) state.line_down = true;
    };
    update();
    for (;;) {
        const int pace = setup.key_waits ? pacer.wait_ms(Clock::now()) : -1;
        Ready ready;
        // A hung-up device counts as ready at once, so a line that is down is left out; otherwise
        // the loop would spin. The wait is capped at TICK_MS to keep the clock moving: a pace of
        // 100 waits 100 ms, 900 or -1 waits 250.
        if (!wait_keys_or_line(state.line_down ? nullptr : &device,
                               pace < 0 ? TICK_MS : std::min(pace, TICK_MS), ready))
            break;
        if (!ready.keys && !ready.line) to_line(keys.flush());
        if (ready.line) {
            char buf[4096];
            const ssize_t n = device.read(buf, sizeof buf);
            if (n > 0) {
                const std::string_view got(buf, static_cast<std::size_t>(n));
                pacer.line_spoke(Clock::now());
                screen.feed(got);
                carrier.from_line(got, Clock::now());
                // The exchange empties the answers, so none is sent twice. They bypass to_line and
                // so do not count as typed.
                if (!screen.answers().empty() && !send(device, std::exchange(screen.answers(), {})))
                    state.line_down = true;
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                // An end of file or a real error marks the line down but does not end the loop.
                state.line_down = true;
                carrier.lost();
            }
        }
        if (ready.keys) {
            const std::string typed = read_typed();
            if (typed.empty()) break; // the keyboard is gone
            const KeyAction a = keys.take(typed);
            // Sent before the hang-up is looked at, so bytes typed ahead of that key still reach
            // the line.
            to_line(a.to_line);
            if (a.hang_up) {
                if (!state.line_down) device.drop_dtr(setup.modem_lines, DTR_DROP);
                break;
            }
        }
        update();
    }
    // What the console shows next starts under the frame.
    show(sgr(0x07) + move_to(TERMINAL_ROWS + 3, 0));
}

} // namespace standin
