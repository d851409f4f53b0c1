// An outgoing call on its way: the host name looked up without blocking the
// machine, then each of its addresses tried in turn.
#pragma once

#include "machine/config.hpp"
#include "machine/host/owned_fd.hpp"

#include <memory>

struct addrinfo;

namespace machine {

class TcpDial {
  public:
    enum class State {
        Working,     // the name is looked up or a connection is on its way
        Connected,   // take() the socket
        Refused,     // every address refused the call
        Unreachable, // no such host, or no route to it
    };

    explicit TcpDial(const TcpAddress& to);
    ~TcpDial();
    TcpDial(const TcpDial&) = delete;
    TcpDial& operator=(const TcpDial&) = delete;

    // Makes what progress it can without blocking.
    State step();
    State state() const { return state_; }
    // The socket being connected (to wait on), -1 while the name is looked up.
    int fd() const { return fd_.get(); }
    OwnedFd take() { return std::move(fd_); }

    // The lookup of a name, held by the C library until it is done.
    struct Lookup;

  private:
    void try_addresses();

    std::unique_ptr<Lookup> lookup_;
    addrinfo* addresses_ = nullptr; // owned
    const addrinfo* next_ = nullptr;
    OwnedFd fd_;
    State state_ = State::Working;
    bool refused_ = false; // an address refused: the peer is there but takes no call
};

} // namespace machine
