// No request leaves a page: every number dialled is a peer that cannot be
// reached, and the modem answers NO ANSWER.
#include "machine/serial/tcp_dial.hpp"

namespace machine {

// Natively a lookup's request; a page looks no name up.
struct TcpDial::Lookup {};

TcpDial::TcpDial(const TcpAddress& /*to*/) : state_(State::Unreachable) {}

TcpDial::~TcpDial() = default;

TcpDial::State TcpDial::step() {
    return state_;
}

} // namespace machine
