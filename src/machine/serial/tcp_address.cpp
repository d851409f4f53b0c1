/*
 * Parses TCP addresses from text and writes them back. Each parser returns an empty string on
 * success and otherwise the reason for the refusal. The result is built in a local address and
 * moved out only once the port has passed too, so a failure leaves the caller's address untouched.
 */
#include "machine/serial/tcp_address.hpp"

#include <algorithm>

namespace machine {

namespace {

constexpr unsigned MAX_PORT = 65535;

std::string parse_port(std::string_view text, std::uint16_t& port) {
    if (text.empty()) return "no port number";
    unsigned long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return "port " + std::string(text) + " is not a number";
        // Saturates: a long run of digits is still out of range, never wraps.
        value = std::min(value * 10 + static_cast<unsigned>(c - '0'), MAX_PORT + 1ul);
    }
    // 70000 saturates to 65536 and is refused here, as is 0.
    if (value == 0 || value > MAX_PORT)
        return "port number " + std::string(text) + " is out of range (1-65535)";
    port = static_cast<std::uint16_t>(value);
    return {};
}

} // namespace

std::string parse_tcp_address(std::string_view text, TcpAddress& out) {
    std::string_view host;
    std::string_view port;
    if (!text.empty() && text.front() == '[') {
        // In [::1]:23 the bracket closes at index 4, so the host is ::1 and the port text starts
        // at index 6.
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':')
            return "expected [ADDRESS]:PORT";
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        // Splitting at the last colon turns ::1:23 into host ::1 and port 23; the colons left in
        // the host then get it refused.
        const std::size_t colon = text.rfind(':');
        if (colon == std::string_view::npos) return "expected HOST:PORT";
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
        // An IPv6 address needs its brackets, or its port cannot be told apart.
        if (host.find(':') != std::string_view::npos) return "an IPv6 address goes in brackets";
    }
    // Catches both :23 and []:23.
    if (host.empty()) return "no host name";
    TcpAddress address{std::string(host), 0};
    if (std::string why = parse_port(port, address.port); !why.empty()) return why;
    out = std::move(address);
    return {};
}

std::string parse_listen_address(std::string_view text, TcpAddress& out) {
    if (text.find(':') != std::string_view::npos) return parse_tcp_address(text, out);
    TcpAddress address{LOOPBACK, 0};
    if (std::string why = parse_port(text, address.port); !why.empty()) return why;
    out = std::move(address);
    return {};
}

std::string shown_address(const TcpAddress& address) {
    // Only an IPv6 host holds a colon, and the brackets let parse_tcp_address read the text again.
    const bool v6 = address.host.find(':') != std::string::npos;
    return (v6 ? "[" + address.host + "]" : address.host) + ":" + std::to_string(address.port);
}

} // namespace machine
