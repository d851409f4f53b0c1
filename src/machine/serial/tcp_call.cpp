#include "machine/serial/tcp_call.hpp"

#include "machine/serial/tcp_socket.hpp"

#include <algorithm>
#include <cerrno>
#include <sys/socket.h>

namespace machine {

namespace {

constexpr std::size_t READ_CHUNK = 4096;
// Telnet answers wait here for a far end that does not read them; past this
// much, its requests are left unread until it does.
constexpr std::size_t SEND_LIMIT = 65536;

bool would_block(int err) {
    return err == EAGAIN || err == EWOULDBLOCK || err == EINTR;
}

} // namespace

TcpCall::TcpCall(OwnedFd fd, bool telnet) : fd_(std::move(fd)), peer_(peer_of(fd_.get())) {
    if (telnet) telnet_.emplace();
}

bool TcpCall::receive(std::string& out, std::size_t room) {
    char buf[READ_CHUNK];
    while (room > 0 && out_.size() < SEND_LIMIT) {
        const ssize_t n = ::recv(fd_.get(), buf, std::min(room, sizeof buf), 0);
        if (n == 0) return false;
        if (n < 0) return would_block(errno);
        const std::string_view got(buf, static_cast<std::size_t>(n));
        const std::size_t before = out.size();
        if (telnet_) {
            std::string reply;
            telnet_->receive(got, out, reply);
            out_ += reply;
        } else {
            out += got;
        }
        const std::size_t data = out.size() - before;
        received_ += data;
        room -= std::min(room, std::max<std::size_t>(data, 1));
    }
    return true;
}

void TcpCall::send(std::string_view data) {
    sent_ += data.size();
    if (telnet_)
        telnet_->send(data, out_);
    else
        out_ += data;
}

bool TcpCall::flush() {
    while (!out_.empty()) {
        // MSG_NOSIGNAL: a far end gone is an outcome, not a SIGPIPE.
        const ssize_t n = ::send(fd_.get(), out_.data(), out_.size(), MSG_NOSIGNAL);
        if (n < 0) return would_block(errno);
        out_.erase(0, static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace machine
