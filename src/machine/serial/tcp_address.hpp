// TCP addresses as a person writes them: HOST:PORT, [IPv6]:PORT, and for a
// port to listen on PORT alone (loopback).
#pragma once

#include "machine/config.hpp"

#include <string>
#include <string_view>

namespace machine {

// The loopback address a listening port binds to unless a host is given.
inline constexpr const char* LOOPBACK = "127.0.0.1";

// HOST:PORT. Empty when it is one (out is set), else why not.
std::string parse_tcp_address(std::string_view text, TcpAddress& out);

// PORT or HOST:PORT.
std::string parse_listen_address(std::string_view text, TcpAddress& out);

// HOST:PORT, with brackets around an IPv6 address.
std::string shown_address(const TcpAddress& address);

} // namespace machine
