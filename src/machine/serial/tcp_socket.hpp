// Non-blocking TCP sockets of the serial lines: listening on a local port,
// taking a caller, and the connection a direct line makes at the start.
#pragma once

#include "machine/config.hpp"
#include "machine/host/owned_fd.hpp"

#include <string>
#include <sys/socket.h>

namespace machine {

// Whether this build can have TCP lines at all: empty when it can, else why
// not (a page opens no sockets).
std::string check_tcp_lines();

// A non-blocking socket listening on the address; an invalid one and why
// when it cannot be had (a port in use, an address not of this host).
OwnedFd listen_socket(const TcpAddress& address, std::string& why);

// The next caller waiting on the listening socket, non-blocking; invalid
// when none is waiting.
OwnedFd accept_socket(int listener);

// Connects now, waiting at most timeout_ms; the socket is non-blocking
// afterwards. An invalid one and why when the peer cannot be reached.
OwnedFd connect_socket(const TcpAddress& address, int timeout_ms, std::string& why);

// The numeric HOST:PORT of the far end of a connected socket.
std::string peer_of(int fd);

// A new socket of the address's family, non-blocking, its connection begun:
// 0 when it is made or on its way, else the errno of the attempt.
int begin_connect(const sockaddr* address, socklen_t length, OwnedFd& out);

// The outcome of a connection begun: 0 when it is made, EINPROGRESS while it
// is still on its way, else its errno.
int connect_outcome(int fd);

} // namespace machine
