/*
 * Opens a socket for each configured TCP line and then for the modems that need one, collecting
 * them by port number. The first failure is thrown under the option that asked for the socket.
 */
#include "host/com_lines.hpp"

#include "host/option_error.hpp"
#include "machine/serial/tcp_address.hpp"

namespace host {

machine::LineSockets open_com_lines(const machine::MachineConfig& cfg) {
    machine::LineSockets sockets;
    for (const auto& [n, line] : cfg.com_lines) {
        std::string why;
        machine::OwnedFd fd = machine::open_line_socket(line, why);
        if (!fd)
            throw OptionError("--com-device COM" + std::to_string(n) + "=" +
                              (line.listen ? "listen:" : "tcp:") +
                              machine::shown_address(line.address) + ": " + why);
        sockets[n] = std::move(fd);
    }
    for (const auto& [n, modem] : cfg.com_modems) {
        std::string why;
        machine::OwnedFd fd = machine::open_modem_socket(modem, why);
        // The text decides here, not the descriptor as for lines above: a modem may have no socket
        // and yet no error. An error is taken to come from a listening modem, as its address is
        // read for the message.
        if (!why.empty())
            throw OptionError("--com-modem COM" + std::to_string(n) +
                              ",listen=" + machine::shown_address(*modem.listen) + ": " + why);
        if (fd) sockets[n] = std::move(fd);
    }
    return sockets;
}

} // namespace host
