// A pseudo-terminal that joins a line to the host programs of the machine:
// they open its slave by a path of their own (a link in the lines folder)
// as they would open a serial device, and the line reads and writes the
// master. The join keeps a slave open itself, so that the settings a
// program leaves (the rate, raw mode) stay between programs and the master
// never sees the slave closed. Hanging up closes the pseudo-terminal: a
// program that holds it gets an end of file, and the link goes until the
// line is there again. The web build, which has no pseudo-terminals, joins
// the line to the programs inside the host through a line end in memory
// (line_end.hpp) under the same path.
#pragma once

#include "machine/host/owned_fd.hpp"

#include <cstdint>
#include <string>

namespace machine {

class PtyJoin {
  public:
    // The pseudo-terminal is made and linked at once. Throws
    // std::runtime_error when the host gives none.
    explicit PtyJoin(std::string link);
    ~PtyJoin();
    PtyJoin(const PtyJoin&) = delete;
    PtyJoin& operator=(const PtyJoin&) = delete;

    // The path programs open.
    const std::string& path() const { return link_; }
    bool is_open() const;
    // Makes a new pseudo-terminal (raw, 9600 bit/s) and links it.
    void open();
    // Hangs up: the link goes, a program that holds the slave sees it closed.
    void hang_up();

    // Appends what the programs wrote, at most `room` bytes.
    void read(std::string& out, std::size_t room);
    // Writes what the pseudo-terminal takes of `data` and erases it there.
    void write(std::string& data);

    // The master, to wait on (-1 while hung up).
    int fd() const;
    // DTR: a program drops it by setting the rate to 0 (B0).
    bool dtr() const;
    // The bit rate programs set, 0 when it cannot be read.
    std::uint32_t rate() const;

  private:
    std::string link_;
    OwnedFd master_; // natively; the web build's end is found by link_
    OwnedFd slave_;
};

} // namespace machine
