#include "machine/serial/modem_line.hpp"

#include <poll.h>

namespace machine {

namespace {

// What the terminal sends is taken in pieces of this size.
constexpr std::size_t FROM_TERMINAL_CHUNK = 4096;

} // namespace

ModemLine::ModemLine(std::string link, int port, ModemConfig config, OwnedFd listener,
                     const LineReporter& reporter)
    : Line(std::move(link)), modem_(port, std::move(config), std::move(listener), reporter) {}

void ModemLine::add_fds(std::vector<pollfd>& fds) const {
    short events = modem_.takes_input() ? POLLIN : 0;
    if (modem_.has_output()) events |= POLLOUT;
    if (events != 0) fds.push_back({join_.fd(), events, 0});
    modem_.add_fds(fds);
}

void ModemLine::service(LineTime now) {
    // The terminal's lines first: a dropped DTR acts before what follows it.
    modem_.set_terminal(join_.dtr(), join_.rate());
    std::string typed;
    if (modem_.takes_input()) join_.read(typed, FROM_TERMINAL_CHUNK);
    if (!typed.empty()) modem_.from_terminal(typed, now);
    modem_.service(now);
    join_.write(modem_.to_terminal());
}

std::optional<LineTime> ModemLine::deadline(LineTime now) const {
    return modem_.deadline(now);
}

} // namespace machine
