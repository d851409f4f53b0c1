// The modem's calls: dialling out over TCP, ringing and answering callers
// of its listening port, carrying the data of a call, hanging up.
#include "machine/serial/modem.hpp"

#include "machine/serial/phonebook.hpp"
#include "machine/serial/tcp_address.hpp"
#include "machine/serial/tcp_socket.hpp"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

namespace machine {

namespace {

// A ring every six seconds, RI raised for two of them (the US cadence).
constexpr Millis RING_PERIOD{6000};
constexpr Millis RING_LENGTH{2000};
// A name looked up gives no socket to wait on: look again this often.
constexpr Millis LOOKUP_POLL{20};
// Data from the far end waits for the terminal up to this much; beyond, the
// call is not read, and TCP holds the far end back.
constexpr std::size_t TERMINAL_LIMIT = 16384;
constexpr std::size_t FAR_END_LIMIT = 16384;

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Whether the far end of a connected socket has closed it, without taking
// what it sent.
bool closed_by_peer(int fd) {
    char c;
    const ssize_t n = ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

} // namespace

Modem::Outcome Modem::dial(const std::string& dial_string, LineTime now) {
    if (call_) return Outcome::Error;
    std::string_view target = trimmed(dial_string);
    // L alone (or L;) dials the last number again.
    bool redial_semicolon = false;
    if (target == "L" || target == "l" || target == "L;" || target == "l;") {
        if (last_dial_.empty()) return Outcome::Error;
        redial_semicolon = target.size() == 2;
        target = last_dial_;
    } else {
        last_dial_ = std::string(target);
        target = last_dial_;
    }
    // One leading T or P is the dialling method (a host name that starts with
    // one of them is written after ATDT).
    if (!target.empty() && std::string_view("TtPp").find(target.front()) != std::string_view::npos)
        target = trimmed(target.substr(1));
    stay_in_command_ = redial_semicolon || (!target.empty() && target.back() == ';');
    if (!target.empty() && target.back() == ';')
        target = trimmed(target.substr(0, target.size() - 1));

    TcpAddress to;
    std::string number;
    if (target.find(':') != std::string_view::npos) {
        number = std::string(target);
        if (!parse_tcp_address(target, to).empty()) {
            result(Result::NoDialtone);
            return Outcome::Ends;
        }
    } else {
        number = dialled_number(target);
        const PhonebookEntry* entry = find_number(config_.phonebook, number);
        if (entry == nullptr) {
            reporter_.report({.kind = LineEvent::Kind::Call, .port = port_, .text = number});
            result(Result::NoDialtone);
            return Outcome::Ends;
        }
        to = entry->address;
    }
    callee_ = shown_address(to);
    reporter_.report(
        {.kind = LineEvent::Kind::Call, .port = port_, .text = number, .peer = callee_});
    caller_.reset();
    dial_ = std::make_unique<TcpDial>(to);
    mode_ = Mode::Dialling;
    give_up_ = now + settings_.carrier_wait();
    progress_dial(now);
    return Outcome::Ends;
}

Modem::Outcome Modem::answer(LineTime now) {
    if (call_) return Outcome::Error;
    if (caller_) {
        take_call(std::move(caller_), now);
        return Outcome::Ends;
    }
    // No ring: off hook, waiting for a caller as long as S7 says.
    mode_ = Mode::Answering;
    give_up_ = now + settings_.carrier_wait();
    return Outcome::Ends;
}

void Modem::take_call(OwnedFd fd, LineTime now) {
    caller_.reset();
    settings_.s[S_RING_COUNT] = 0;
    call_up(TcpCall(std::move(fd), config_.telnet), true, now);
}

void Modem::call_up(TcpCall call, bool online, LineTime now) {
    call_.emplace(std::move(call));
    reporter_.report(
        {.kind = LineEvent::Kind::Connect, .port = port_, .peer = call_->peer(), .rate = rate_});
    off_hook_ = false;
    if (online) {
        mode_ = Mode::Online;
        escape_.restart(now);
        result(Result::Connect);
    } else {
        mode_ = Mode::OnlineCommand;
        result(Result::Ok);
    }
}

void Modem::hang_up(const char* by) {
    if (!call_) return;
    reporter_.report(call_->hang_up(port_, by));
    call_.reset();
    off_hook_ = false;
    mode_ = Mode::Command;
}

void Modem::end_dial(Result r) {
    dial_.reset();
    mode_ = Mode::Command;
    result(r);
}

bool Modem::may_answer() const {
    // With DTR down, &D2 and &D3 keep the modem from answering.
    return dtr_ || settings_.dtr_mode < 2;
}

void Modem::take_callers(LineTime now) {
    if (!listener_) return;
    while (OwnedFd fd = accept_socket(listener_.get())) {
        const bool idle = mode_ == Mode::Command && !call_ && !caller_ && !off_hook_;
        if (mode_ == Mode::Answering) {
            take_call(std::move(fd), now);
        } else if (idle) {
            caller_ = std::move(fd);
            caller_peer_ = peer_of(caller_.get());
            settings_.s[S_RING_COUNT] = 0;
            next_ring_ = now;
        } else {
            // The line is busy: the caller is turned away at once.
            reporter_.report({.kind = LineEvent::Kind::Ring,
                              .port = port_,
                              .text = "busy",
                              .peer = peer_of(fd.get())});
        }
    }
}

void Modem::ring(LineTime now) {
    if (closed_by_peer(caller_.get())) {
        reporter_.report({.kind = LineEvent::Kind::HangUp,
                          .port = port_,
                          .text = "caller",
                          .peer = caller_peer_});
        caller_.reset();
        settings_.s[S_RING_COUNT] = 0;
        return;
    }
    if (now < next_ring_) return;
    auto& rings = settings_.s[S_RING_COUNT];
    if (rings < 255) ++rings;
    next_ring_ = now + RING_PERIOD;
    ring_off_ = now + RING_LENGTH;
    reporter_.report({.kind = LineEvent::Kind::Ring, .port = port_, .peer = caller_peer_});
    result(Result::Ring);
    const unsigned answer_after = settings_.s[S_RINGS_TO_ANSWER];
    if (answer_after != 0 && rings >= answer_after && may_answer())
        take_call(std::move(caller_), now);
}

void Modem::progress_dial(LineTime now) {
    switch (dial_->step()) {
    case TcpDial::State::Working:
        if (now >= give_up_) end_dial(Result::NoAnswer);
        return;
    case TcpDial::State::Connected: {
        TcpCall call(dial_->take(), config_.telnet);
        dial_.reset();
        call_up(std::move(call), !stay_in_command_, now);
        return;
    }
    case TcpDial::State::Refused: end_dial(Result::Busy); return;
    case TcpDial::State::Unreachable: end_dial(Result::NoAnswer); return;
    }
}

void Modem::carry(LineTime /*now*/) {
    bool open = call_->flush();
    if (open && mode_ == Mode::Online && to_terminal_.size() < TERMINAL_LIMIT) {
        open = call_->receive(to_terminal_, TERMINAL_LIMIT - to_terminal_.size());
        // Telnet answers go out with what they answer.
        open = call_->flush() && open;
    } else if (open && mode_ != Mode::Online) {
        // In command mode what the far end sends waits; only its end counts.
        open = !closed_by_peer(call_->fd());
    }
    if (!open) {
        hang_up("far end");
        result(Result::NoCarrier);
    }
}

void Modem::service(LineTime now) {
    take_callers(now);
    if (mode_ == Mode::Dialling) progress_dial(now);
    if (mode_ == Mode::Answering && now >= give_up_) end_dial(Result::NoCarrier);
    if (caller_) ring(now);
    if (call_) carry(now);
    if (mode_ == Mode::Online && escape_.escaped(now, settings_)) {
        mode_ = Mode::OnlineCommand;
        result(Result::Ok);
    }
}

bool Modem::takes_input() const {
    return !call_ || mode_ != Mode::Online || call_->queued() < FAR_END_LIMIT;
}

void Modem::add_fds(std::vector<pollfd>& fds) const {
    if (listener_) fds.push_back({listener_.get(), POLLIN, 0});
    if (dial_ && dial_->fd() >= 0) fds.push_back({dial_->fd(), POLLOUT, 0});
    if (call_) {
        short events = call_->queued() > 0 ? POLLOUT : 0;
        if (mode_ == Mode::Online && to_terminal_.size() < TERMINAL_LIMIT) events |= POLLIN;
        if (events != 0) fds.push_back({call_->fd(), events, 0});
    }
}

std::optional<LineTime> Modem::deadline(LineTime now) const {
    std::optional<LineTime> soonest;
    const auto consider = [&](LineTime t) {
        if (!soonest || t < *soonest) soonest = t;
    };
    if (mode_ == Mode::Dialling || mode_ == Mode::Answering) consider(give_up_);
    if (dial_ && dial_->fd() < 0) consider(now + LOOKUP_POLL);
    if (caller_) consider(std::min(next_ring_, now + RING_LENGTH));
    if (mode_ == Mode::Online)
        if (const auto escape = escape_.deadline(settings_)) consider(*escape);
    return soonest;
}

} // namespace machine
