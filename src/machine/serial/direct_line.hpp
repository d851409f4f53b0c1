// A COM port on a TCP line without a modem, a direct cable: the bytes a
// program writes to the port's pseudo-terminal go to the peer unchanged and
// back. A connection made at the start is dialled again, to the address it
// reached, when the port is looked for after the peer has gone; a listening
// port takes the next caller. The pseudo-terminal is there while the peer
// is: when it goes, the program that holds the port sees it hang up.
#pragma once

#include "machine/config.hpp"
#include "machine/records/line_events.hpp"
#include "machine/serial/line.hpp"
#include "machine/serial/tcp_call.hpp"
#include "machine/serial/tcp_dial.hpp"

#include <memory>
#include <optional>

namespace machine {

class DirectLine : public Line {
  public:
    // socket: the connection made (a connecting line) or the listening
    // socket (a listening one).
    DirectLine(std::string link, int port, const TcpLineConfig& config, OwnedFd socket,
               const LineReporter& reporter);

    void add_fds(std::vector<pollfd>& fds) const override;
    void service(LineTime now) override;
    std::optional<LineTime> deadline(LineTime now) const override;
    StatusLines lines(LineTime now) const override;
    bool attend(LineTime now) override;

  private:
    void connected(OwnedFd fd);
    void hang_up(const char* by);

    int port_;
    bool listen_;
    const LineReporter& reporter_;
    OwnedFd listener_;
    std::optional<TcpCall> call_;
    TcpAddress peer_; // where a connecting line dials again
    std::unique_ptr<TcpDial> dial_;
    LineTime next_dial_{};
    std::string to_terminal_;
};

} // namespace machine
