// The serial lines of a machine (its modems and TCP lines) and their
// pseudo-terminals, in a private folder of their own that goes with them (and
// that a later run removes when this one was killed).
// Nothing here has a thread: whoever waits on the machine's behalf (the
// host while a program of its runs, every poll of the machine) lets the
// lines move their bytes and keep their times.
#pragma once

#include "machine/config.hpp"
#include "machine/host/owned_fd.hpp"
#include "machine/host/private_folder.hpp"
#include "machine/records/line_events.hpp"
#include "machine/serial/line.hpp"

#include <map>
#include <memory>
#include <span>
#include <string>

struct pollfd;

namespace machine {

// Sockets opened for the lines before the machine was built (by port number):
// a listening socket, or a connection made. A line without one opens its own.
using LineSockets = std::map<int, OwnedFd>;

// Opens what a line needs at its start: the listening socket of a listening
// line or modem, the connection of a connecting line. Invalid, with why,
// when it cannot be had; invalid without why when the line needs none.
OwnedFd open_line_socket(const TcpLineConfig& config, std::string& why);
OwnedFd open_modem_socket(const ModemConfig& config, std::string& why);

class SerialLines {
  public:
    // Throws std::runtime_error when a line cannot be opened.
    SerialLines(const MachineConfig& cfg, LineSockets opened);
    ~SerialLines();
    SerialLines(const SerialLines&) = delete;
    SerialLines& operator=(const SerialLines&) = delete;

    bool has(int n) const { return lines_.count(n) != 0; }
    // The path of COMn's pseudo-terminal, empty when it has no line.
    std::string path(int n) const;
    // COMn's line is looked for: whether it is there now.
    bool attend(int n);
    StatusLines lines(int n) const;
    void set_listener(LineListener* listener) { reporter_.set(listener); }

    // Does what the lines can do now, without waiting.
    void service();
    // Waits until one of `extra` is ready, a line needs its service, or
    // timeout_ms (-1: no limit) is over; services the lines. poll()'s result
    // for the extras: their count ready, 0, or -1 with errno (EINTR). The
    // web build has no descriptors: there it waits for the lines alone.
    int wait(std::span<pollfd> extra, int timeout_ms);

  private:
    // How long a wait may last before a line needs its service.
    int wait_ms(int timeout_ms) const;

    std::unique_ptr<PrivateFolder> folder_; // the links programs get
    LineReporter reporter_;
    std::map<int, std::unique_ptr<Line>> lines_;
};

} // namespace machine
