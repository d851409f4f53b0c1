// A call that is up: a connected non-blocking socket, the bytes queued for
// the far end, the telnet layer when the call speaks it, and the count of
// data bytes each way.
#pragma once

#include "machine/host/owned_fd.hpp"
#include "machine/records/line_events.hpp"
#include "machine/serial/telnet.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace machine {

class TcpCall {
  public:
    TcpCall(OwnedFd fd, bool telnet);

    // Reads what the far end sent, up to about `room` bytes of data, and
    // appends the data to out. False once the far end has closed the call.
    bool receive(std::string& out, std::size_t room);
    // Queues data for the far end; flush() sends what the socket takes.
    void send(std::string_view data);
    // False when the call broke while sending.
    bool flush();

    int fd() const { return fd_.get(); }
    // Bytes queued for the far end: whoever feeds the call waits while
    // there are many.
    std::size_t queued() const { return out_.size(); }
    const std::string& peer() const { return peer_; }
    std::uint64_t sent() const { return sent_; }
    std::uint64_t received() const { return received_; }
    // The line log's record of its end on COMn, ended by `by`.
    LineEvent hang_up(int port, const char* by) const {
        return {.kind = LineEvent::Kind::HangUp,
                .port = port,
                .text = by,
                .peer = peer_,
                .sent = sent_,
                .received = received_};
    }

  private:
    OwnedFd fd_;
    std::optional<Telnet> telnet_;
    std::string peer_;
    std::string out_;
    std::uint64_t sent_ = 0;
    std::uint64_t received_ = 0;
};

} // namespace machine
