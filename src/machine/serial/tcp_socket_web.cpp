// A page opens no sockets: a TCP line or a modem's listening port is refused
// when its option is read, as an unusable option is, and no caller can come.
#include "machine/serial/tcp_socket.hpp"

namespace machine {

namespace {

constexpr const char* NO_SOCKETS = "TCP lines cannot be reached from the web build";

} // namespace

std::string check_tcp_lines() {
    return NO_SOCKETS;
}

OwnedFd listen_socket(const TcpAddress& /*address*/, std::string& why) {
    why = NO_SOCKETS;
    return {};
}

OwnedFd accept_socket(int /*listener*/) {
    return {};
}

OwnedFd connect_socket(const TcpAddress& /*address*/, int /*timeout_ms*/, std::string& why) {
    why = NO_SOCKETS;
    return {};
}

std::string peer_of(int /*fd*/) {
    return {};
}

} // namespace machine
