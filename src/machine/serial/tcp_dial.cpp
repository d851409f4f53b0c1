/*
 * Carries one outgoing call from host name to connected socket without blocking. The constructor
 * starts connecting to a numeric address at once, or hands a name to the C library; repeated
 * step() calls then collect the lookup and poll the connection, moving to the next address when
 * one fails. Once the state leaves Working, step() only repeats it.
 */
#include "machine/serial/tcp_dial.hpp"

#include "machine/serial/tcp_socket.hpp"

#include <cerrno>
#include <list>
#include <netdb.h>
#include <string>
#include <sys/socket.h>

namespace machine {

// getaddrinfo_a looks the name up in a thread of the C library; the request
// must outlive that thread's use of it.
struct TcpDial::Lookup {
    std::string host;
    std::string port;
    addrinfo hints{};
    gaicb request{};
    // Points into this same object, as the request's name, service and hints do, so a Lookup must
    // stay at one address: it lives on the heap and only its unique_ptr moves.
    gaicb* list[1] = {&request};
};

namespace {

// Lookups given up while the C library was still at them: freed once it
// has let go of them.
std::list<std::unique_ptr<TcpDial::Lookup>>& abandoned() {
    static std::list<std::unique_ptr<TcpDial::Lookup>> lookups;
    return lookups;
}

void free_finished_lookups() {
    auto& lookups = abandoned();
    for (auto it = lookups.begin(); it != lookups.end();) {
        if (::gai_error(&(*it)->request) == EAI_INPROGRESS) {
            ++it;
            continue;
        }
        if ((*it)->request.ar_result != nullptr) ::freeaddrinfo((*it)->request.ar_result);
        it = lookups.erase(it);
    }
}

bool is_refusal(int err) {
    return err == ECONNREFUSED || err == ECONNRESET;
}

} // namespace

TcpDial::TcpDial(const TcpAddress& to) {
    // Finished lookups are swept only here, so one given up stays in the list until a later dial
    // begins.
    free_finished_lookups();
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | AI_NUMERICHOST;
    const std::string port = std::to_string(to.port);
    // A numeric address needs no lookup.
    if (::getaddrinfo(to.host.c_str(), port.c_str(), &hints, &addresses_) == 0) {
        next_ = addresses_;
        try_addresses();
        return;
    }
    addresses_ = nullptr;
    lookup_ = std::make_unique<Lookup>();
    lookup_->host = to.host;
    lookup_->port = port;
    lookup_->hints.ai_socktype = SOCK_STREAM;
    lookup_->hints.ai_flags = AI_NUMERICSERV;
    lookup_->request.ar_name = lookup_->host.c_str();
    lookup_->request.ar_service = lookup_->port.c_str();
    lookup_->request.ar_request = &lookup_->hints;
    if (::getaddrinfo_a(GAI_NOWAIT, lookup_->list, 1, nullptr) != 0) {
        lookup_.reset();
        state_ = State::Unreachable;
    }
}

TcpDial::~TcpDial() {
    if (addresses_ != nullptr) ::freeaddrinfo(addresses_);
    if (!lookup_) return;
    if (::gai_cancel(&lookup_->request) == EAI_NOTCANCELED) {
        // The library may still write to the request, so it is kept in the list instead of being
        // freed with this object.
        abandoned().push_back(std::move(lookup_));
        return;
    }
    if (lookup_->request.ar_result != nullptr) ::freeaddrinfo(lookup_->request.ar_result);
}

TcpDial::State TcpDial::step() {
    if (state_ != State::Working) return state_;
    if (lookup_) {
        const int err = ::gai_error(&lookup_->request);
        if (err == EAI_INPROGRESS) return state_;
        addresses_ = lookup_->request.ar_result;
        // The address list now belongs to addresses_, which the destructor frees.
        lookup_->request.ar_result = nullptr;
        lookup_.reset();
        if (err != 0) return state_ = State::Unreachable;
        next_ = addresses_;
        try_addresses();
        return state_;
    }
    // With no lookup left and the state still Working, fd_ holds a connection under way:
    // try_addresses() either sets it or ends the dial.
    const int err = connect_outcome(fd_.get());
    if (err == EINPROGRESS) return state_;
    if (err == 0) return state_ = State::Connected;
    // One refusal outweighs other failures: an address that refuses followed by one that times out
    // ends as Refused.
    refused_ |= is_refusal(err);
    fd_.reset();
    try_addresses();
    return state_;
}

// Begins a connection to the next address that takes one, or ends the dial.
void TcpDial::try_addresses() {
    for (; next_ != nullptr; next_ = next_->ai_next) {
        const addrinfo* a = next_;
        const int err = begin_connect(a->ai_addr, a->ai_addrlen, fd_);
        if (err == 0) {
            // Steps past the address now being tried, so that a later failure goes on to the
            // following one.
            next_ = next_->ai_next;
            return;
        }
        refused_ |= is_refusal(err);
    }
    state_ = refused_ ? State::Refused : State::Unreachable;
}

} // namespace machine
