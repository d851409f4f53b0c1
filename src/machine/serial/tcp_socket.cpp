/*
 * Wraps the host's socket calls for listening, accepting and connecting. Listening and the waiting
 * connect resolve an address to a list and take the first entry that works, reporting failure
 * through why. begin_connect() and connect_outcome() split a connection into a start and a poll,
 * so a caller can go on with other work between them; connect_socket() joins the two with a wait.
 */
#include "machine/serial/tcp_socket.hpp"

#include "machine/serial/tcp_address.hpp"

#include <cerrno>
#include <cstring>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

namespace machine {

namespace {

constexpr int BACKLOG = 4;
// Set as the socket is created, and again for accept4(), since Linux does not pass the listener's
// non-blocking flag on to accepted sockets.
constexpr int SOCKET_FLAGS = SOCK_NONBLOCK | SOCK_CLOEXEC;

struct AddrInfoFree {
    void operator()(addrinfo* a) const { ::freeaddrinfo(a); }
};
using AddrInfoList = std::unique_ptr<addrinfo, AddrInfoFree>;

// Null on failure, with the reason in why; otherwise the caller owns the list.
AddrInfoList resolve(const TcpAddress& address, int flags, std::string& why) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(address.port);
    if (const int err = ::getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found);
        err != 0) {
        why = address.host + ": " + ::gai_strerror(err);
        return nullptr;
    }
    return AddrInfoList(found);
}

// Small writes (a key, a command) go out at once.
void no_delay(int fd) {
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

} // namespace

std::string check_tcp_lines() {
    return {};
}

OwnedFd listen_socket(const TcpAddress& address, std::string& why) {
    const AddrInfoList list = resolve(address, AI_PASSIVE, why);
    if (!list) return {};
    int err = 0;
    for (const addrinfo* a = list.get(); a != nullptr; a = a->ai_next) {
        OwnedFd fd(::socket(a->ai_family, a->ai_socktype | SOCKET_FLAGS, a->ai_protocol));
        if (!fd) {
            err = errno;
            continue;
        }
        // A port left in TIME_WAIT by an earlier run is free; one in use is not.
        const int on = 1;
        ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(fd.get(), a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd.get(), BACKLOG) == 0)
            return fd;
        // Saved before fd closes at the end of this pass, as closing may change errno. Only the
        // last address's error reaches why.
        err = errno;
    }
    why = err == EADDRINUSE ? "port " + std::to_string(address.port) + " is in use"
                            : shown_address(address) + ": " + std::strerror(err);
    return {};
}

OwnedFd accept_socket(int listener) {
    int fd;
    do fd = ::accept4(listener, nullptr, nullptr, SOCKET_FLAGS);
    while (fd < 0 && errno == EINTR);
    // With no caller waiting, accept4() gives -1 and the result is an invalid OwnedFd.
    if (fd >= 0) no_delay(fd);
    return OwnedFd(fd);
}

int begin_connect(const sockaddr* address, socklen_t length, OwnedFd& out) {
    OwnedFd fd(::socket(address->sa_family, SOCK_STREAM | SOCKET_FLAGS, 0));
    if (!fd) return errno;
    int r;
    do r = ::connect(fd.get(), address, length);
    while (r < 0 && errno == EINTR);
    // EINPROGRESS is the usual answer of a non-blocking connect and counts as begun; out is left
    // untouched on any other error.
    if (r < 0 && errno != EINPROGRESS) return errno;
    no_delay(fd.get());
    out = std::move(fd);
    return 0;
}

int connect_outcome(int fd) {
    pollfd p{fd, POLLOUT, 0};
    // A socket still connecting is not writable, so zero ready descriptors means no outcome yet.
    if (::poll(&p, 1, 0) == 0) return EINPROGRESS;
    int err = 0;
    socklen_t len = sizeof err;
    // Being writable does not prove success, since a failed connection is reported too; SO_ERROR
    // tells them apart. Reading it clears the error, so a failure shows up only once.
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return errno;
    return err;
}

OwnedFd connect_socket(const TcpAddress& address, int timeout_ms, std::string& why) {
    const AddrInfoList list = resolve(address, 0, why);
    if (!list) return {};
    int err = ETIMEDOUT;
    for (const addrinfo* a = list.get(); a != nullptr; a = a->ai_next) {
        OwnedFd fd;
        if ((err = begin_connect(a->ai_addr, a->ai_addrlen, fd)) != 0) continue;
        // Each address gets its own timeout_ms: two silent ones at 3000 wait about 6 seconds.
        pollfd p{fd.get(), POLLOUT, 0};
        int ready;
        do ready = ::poll(&p, 1, timeout_ms);
        while (ready < 0 && errno == EINTR);
        err = ready == 0 ? ETIMEDOUT : connect_outcome(fd.get());
        if (err == 0) return fd;
    }
    why = shown_address(address) + ": " + std::strerror(err);
    return {};
}

std::string peer_of(int fd) {
    sockaddr_storage address{};
    socklen_t len = sizeof address;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &len) != 0) return "?";
    char host[NI_MAXHOST];
    char port[NI_MAXSERV];
    if (::getnameinfo(reinterpret_cast<sockaddr*>(&address), len, host, sizeof host, port,
                      sizeof port, NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return "?";
    // NI_NUMERICSERV makes the port text digits, which stoi needs.
    const TcpAddress shown{host, static_cast<std::uint16_t>(std::stoi(port))};
    return shown_address(shown);
}

} // namespace machine
