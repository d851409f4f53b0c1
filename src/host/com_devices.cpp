/*
 * Sorts the values of --com-device into TCP lines and host device paths, keyed by port number.
 * Each argument is split at its first '=', the port is checked against earlier devices and busy
 * ports, and line_of then decides by prefix whether the rest is an address. Nothing is connected
 * here, and the first bad argument ends the reading with an OptionError.
 */
#include "host/com_devices.hpp"

#include "host/option_error.hpp"
#include "host/option_values.hpp"
#include "machine/serial/host_serial_device.hpp"
#include "machine/serial/tcp_address.hpp"
#include "machine/serial/tcp_socket.hpp"

#include <optional>

namespace host {

namespace {

constexpr std::string_view TCP = "tcp:";
constexpr std::string_view LISTEN = "listen:";

// tcp:HOST:PORT or listen:[HOST:]PORT; nothing when the value is a path.
std::optional<machine::TcpLineConfig> line_of(const std::string& shown, std::string_view value) {
    machine::TcpLineConfig line;
    std::string why;
    if (value.starts_with(TCP)) {
        why = machine::parse_tcp_address(value.substr(TCP.size()), line.address);
    } else if (value.starts_with(LISTEN)) {
        line.listen = true;
        why = machine::parse_listen_address(value.substr(LISTEN.size()), line.address);
    } else {
        return std::nullopt;
    }
    // Asked only once the address has parsed, so a mistyped address is reported ahead of any
    // trouble with TCP lines as such.
    if (why.empty()) why = machine::check_tcp_lines();
    if (!why.empty()) throw OptionError(shown + ": " + why);
    return line;
}

} // namespace

ComDevices parse_com_devices(const std::vector<std::string>& args,
                             const std::set<int>& busy_ports) {
    ComDevices devices;
    for (const std::string& arg : args) {
        const std::string shown = "--com-device " + arg;
        const std::size_t eq = arg.find('=');
        // The first '=' separates port and value, so a path may hold further ones. "COM1=" is
        // refused like a missing '='.
        if (eq == std::string::npos || eq + 1 == arg.size())
            throw OptionError(shown + ": expected COMn=PATH, COMn=tcp:HOST:PORT or "
                                      "COMn=listen:PORT");
        const int n = parse_com_name(std::string_view(arg).substr(0, eq), "--com-device");
        const std::string value = arg.substr(eq + 1);
        if (devices.has(n))
            throw OptionError(shown + ": COM" + std::to_string(n) + " has a device already");
        // Whether it is in use is the device's to say, not the option's.
        if (busy_ports.count(n) != 0)
            throw OptionError(shown + ": COM" + std::to_string(n) + " is also given in --com-busy");
        // An empty result means a path, not an error; a bad address has already thrown inside
        // line_of.
        if (auto line = line_of(shown, value)) {
            devices.lines[n] = std::move(*line);
            continue;
        }
        if (const std::string problem = machine::check_host_serial_device(value); !problem.empty())
            throw OptionError(shown + ": " + problem);
        devices.ttys[n] = value;
    }
    return devices;
}

} // namespace host
