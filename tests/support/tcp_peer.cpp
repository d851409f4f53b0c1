/*
 * One thread accepts callers and serves them in turn, while the test's thread steers it through
 * atomic flags and two strings guarded by the mutex. The serving thread waits in polls of 10 or 20
 * ms, so that it soon notices a changed flag or newly queued bytes. The destructor joins it before
 * closing the listener it polls.
 */
#include "support/tcp_peer.hpp"

#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace tl5test {

namespace {

int loopback_listener(std::uint16_t& port, int backlog) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("no socket");
    // The zeroed address leaves the port at 0, which lets the kernel pick a free one; getsockname
    // then reads back which it was.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(fd, backlog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot listen on loopback");
    }
    port = ntohs(a.sin_port);
    return fd;
}

template <class Pred> bool wait_until(Pred done, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void send_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes a send to a caller that has gone return an error instead of raising
        // SIGPIPE, which would end the test process. A send may take only part of the bytes, hence
        // the loop.
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

} // namespace

TcpPeer::TcpPeer(PeerManner manner) : manner_(std::move(manner)) {
    listener_ = loopback_listener(port_, 4);
    thread_ = std::thread([this] { run(); });
}

TcpPeer::~TcpPeer() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
}

std::string TcpPeer::address() const {
    return "127.0.0.1:" + std::to_string(port_);
}

std::string TcpPeer::received() {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

bool TcpPeer::wait_for(std::string_view text, int ms) {
    // Each try takes a new copy through received(), so the mutex is free between tries and the
    // thread can append.
    return wait_until([&] { return received().find(text) != std::string::npos; }, ms);
}

bool TcpPeer::wait_for_hang_up(int ms) {
    return wait_until([&] { return callers_ > 0 && !connected_; }, ms);
}

void TcpPeer::send(std::string_view bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The bytes are only queued here; run() sends them on its next pass, or to the next caller
    // when none is connected.
    to_send_ += bytes;
}

void TcpPeer::hang_up() {
    // A caller still in the queue is taken first, then sent away.
    wait_until([&] { return connected_.load(); }, 5000);
    hang_up_ = true;
    wait_until([&] { return !connected_; }, 5000);
}

void TcpPeer::run() {
    while (!stop_) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0) continue;
        // Drops a request left over from an earlier hang_up(), which would otherwise end this new
        // call before it is served.
        hang_up_ = false;
        ++callers_;
        connected_ = true;
        send_all(fd, manner_.banner);
        bool open = !manner_.hang_up_at_once;
        while (open && !stop_ && !hang_up_) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                send_all(fd, to_send_);
                to_send_.clear();
            }
            pollfd c{fd, POLLIN, 0};
            if (::poll(&c, 1, 10) <= 0) continue;
            char buf[4096];
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                received_.append(buf, static_cast<std::size_t>(n));
                // The end of the whole log is tested, not this read alone, so a command that
                // arrives in pieces is answered too.
                if (manner_.answers_at && received_.ends_with("AT\r")) send_all(fd, "\r\nOK\r\n");
            }
            if (manner_.echo) send_all(fd, std::string_view(buf, static_cast<std::size_t>(n)));
        }
        ::close(fd);
        connected_ = false;
    }
}

std::uint16_t unused_port() {
    std::uint16_t port = 0;
    ::close(loopback_listener(port, 1));
    return port;
}

} // namespace tl5test
