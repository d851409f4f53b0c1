#include "machine/serial/direct_line.hpp"

#include "machine/serial/tcp_address.hpp"
#include "machine/serial/tcp_socket.hpp"

#include <poll.h>
#include <thread>

namespace machine {

namespace {

constexpr std::size_t LIMIT = 16384;
// A peer that is gone is dialled again at most this often.
constexpr Millis REDIAL_PAUSE{1000};
// How long a probe of the port waits for a dial again to get through: a
// peer on this host answers at once, one that does not answer in this time
// is not there for this probe.
constexpr Millis REDIAL_WAIT{200};
constexpr Millis REDIAL_STEP{5};

} // namespace

DirectLine::DirectLine(std::string link, int port, const TcpLineConfig& config, OwnedFd socket,
                       const LineReporter& reporter)
    : Line(std::move(link)), port_(port), listen_(config.listen), reporter_(reporter),
      peer_(config.address) {
    join_.hang_up();
    if (listen_) {
        listener_ = std::move(socket);
    } else {
        // Dial again where the first call went, not to a new lookup of the name.
        const std::string peer = peer_of(socket.get());
        if (TcpAddress numeric; parse_tcp_address(peer, numeric).empty()) peer_ = numeric;
        connected(std::move(socket));
    }
}

void DirectLine::connected(OwnedFd fd) {
    call_.emplace(std::move(fd), false);
    join_.open();
    reporter_.report({.kind = LineEvent::Kind::Connect, .port = port_, .peer = call_->peer()});
}

void DirectLine::hang_up(const char* by) {
    reporter_.report(call_->hang_up(port_, by));
    call_.reset();
    to_terminal_.clear();
    join_.hang_up();
}

void DirectLine::add_fds(std::vector<pollfd>& fds) const {
    if (listener_) fds.push_back({listener_.get(), POLLIN, 0});
    if (dial_ && dial_->fd() >= 0) fds.push_back({dial_->fd(), POLLOUT, 0});
    if (!call_) return;
    short to_program = call_->queued() < LIMIT ? POLLIN : 0;
    if (!to_terminal_.empty()) to_program |= POLLOUT;
    if (to_program != 0) fds.push_back({join_.fd(), to_program, 0});
    short to_peer = to_terminal_.size() < LIMIT ? POLLIN : 0;
    if (call_->queued() > 0) to_peer |= POLLOUT;
    fds.push_back({call_->fd(), to_peer, 0});
}

void DirectLine::service(LineTime /*now*/) {
    if (listener_) {
        while (OwnedFd fd = accept_socket(listener_.get())) {
            // One peer at a time: a second caller finds the line busy.
            if (!call_) connected(std::move(fd));
        }
    }
    if (dial_) {
        const TcpDial::State state = dial_->step();
        if (state == TcpDial::State::Connected) connected(dial_->take());
        if (state != TcpDial::State::Working) dial_.reset();
    }
    if (!call_) return;
    if (call_->queued() < LIMIT) {
        std::string typed;
        join_.read(typed, LIMIT - call_->queued());
        call_->send(typed);
    }
    bool open = call_->flush();
    if (open && to_terminal_.size() < LIMIT)
        open = call_->receive(to_terminal_, LIMIT - to_terminal_.size());
    join_.write(to_terminal_);
    if (!open) hang_up("far end");
}

std::optional<LineTime> DirectLine::deadline(LineTime now) const {
    if (dial_ && dial_->fd() < 0) return now + REDIAL_STEP;
    return std::nullopt;
}

StatusLines DirectLine::lines(LineTime /*now*/) const {
    // A cable to a peer that is there: its DSR, CTS and carrier are up.
    const bool up = call_.has_value();
    return StatusLines{.cts = up, .dsr = up, .ri = false, .dcd = up};
}

bool DirectLine::attend(LineTime now) {
    service(now);
    if (call_ || listen_) return call_.has_value();
    if (!dial_ && now >= next_dial_) {
        dial_ = std::make_unique<TcpDial>(peer_);
        next_dial_ = now + REDIAL_PAUSE;
    }
    for (auto waited = Millis(0); dial_ && waited < REDIAL_WAIT; waited += REDIAL_STEP) {
        service(LineClock::now());
        if (dial_) std::this_thread::sleep_for(REDIAL_STEP);
    }
    return call_.has_value();
}

} // namespace machine
