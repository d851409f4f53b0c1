// A modem driven as its owner drives it: bytes typed at its terminal side,
// its sockets waited on and serviced, what it says collected.
#pragma once

#include "machine/serial/modem.hpp"
#include "machine/serial/tcp_socket.hpp"

#include <chrono>
#include <poll.h>
#include <string>
#include <thread>
#include <vector>

namespace tl5test {

class EventLog : public machine::LineListener {
  public:
    void line_event(const machine::LineEvent& e) override { events.push_back(e); }
    // The kinds and texts in order, e.g. "command:ATDT1 call:1 connect ..."
    std::string summary() const {
        static const char* const NAMES[] = {"command", "result",  "call",
                                            "ring",    "connect", "hangup"};
        std::string s;
        for (const auto& e : events) {
            if (!s.empty()) s += " | ";
            s += NAMES[static_cast<int>(e.kind)];
            if (!e.text.empty()) s += ":" + e.text;
        }
        return s;
    }
    std::vector<machine::LineEvent> events;
};

class ModemDriver {
  public:
    explicit ModemDriver(machine::ModemConfig config = {}, machine::OwnedFd listener = {})
        : modem(2, std::move(config), std::move(listener), reporter) {
        reporter.set(&log);
    }
    // The modem keeps a reference to the reporter beside it.
    ModemDriver(ModemDriver&&) = delete;

    void type(std::string_view text) {
        modem.from_terminal(text, machine::LineClock::now());
        pump(0);
    }
    // Services the modem for ms, or until what it said holds text.
    bool until(std::string_view text, int ms = 5000) {
        const auto end = machine::LineClock::now() + std::chrono::milliseconds(ms);
        while (said.find(text) == std::string::npos) {
            if (machine::LineClock::now() >= end) return false;
            pump(5);
        }
        return true;
    }
    void pump(int ms) {
        std::vector<pollfd> fds;
        modem.add_fds(fds);
        ::poll(fds.data(), fds.size(), ms);
        modem.service(machine::LineClock::now());
        said += modem.to_terminal();
        modem.to_terminal().clear();
    }
    // What the modem said since the last take.
    std::string take() {
        pump(0);
        return std::exchange(said, {});
    }

    machine::LineReporter reporter;
    EventLog log;
    machine::Modem modem;
    std::string said;
};

} // namespace tl5test
