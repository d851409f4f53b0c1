#include "machine/serial/telnet.hpp"

namespace machine {

namespace {

constexpr std::uint8_t IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
constexpr std::uint8_t BINARY = 0, ECHO = 1, SGA = 3;
constexpr char CR = '\r', NUL = '\0';

void put(std::string& out, std::uint8_t verb, std::uint8_t opt) {
    out += static_cast<char>(IAC);
    out += static_cast<char>(verb);
    out += static_cast<char>(opt);
}

// Agrees to a change of an option it takes, or refuses; a request for the
// state the option is in already is not answered (RFC 854), so two ends
// never answer each other in a loop.
void negotiate(bool& enabled, bool want, bool takes, std::uint8_t yes, std::uint8_t no,
               std::uint8_t opt, std::string& reply) {
    if (want == enabled) return;
    if (want && !takes) {
        put(reply, no, opt);
        return;
    }
    enabled = want;
    put(reply, want ? yes : no, opt);
}

} // namespace

void Telnet::option(std::uint8_t verb, std::uint8_t opt, std::string& reply) {
    bool unused = false;
    const bool offer = verb == WILL || verb == WONT;
    const bool want = verb == WILL || verb == DO;
    if (offer) {
        bool& state = opt == BINARY ? remote_binary_
                      : opt == ECHO ? remote_echo_
                      : opt == SGA  ? remote_sga_
                                    : unused;
        negotiate(state, want, &state != &unused, DO, DONT, opt, reply);
    } else {
        bool& state = opt == BINARY ? local_binary_ : opt == SGA ? local_sga_ : unused;
        negotiate(state, want, &state != &unused, WILL, WONT, opt, reply);
    }
}

void Telnet::receive(std::string_view in, std::string& data, std::string& reply) {
    for (const char c : in) {
        const auto byte = static_cast<std::uint8_t>(c);
        switch (state_) {
        case State::AfterCr:
            state_ = State::Data;
            // CR NUL is a carriage return alone.
            if (c == NUL) break;
            [[fallthrough]];
        case State::Data:
            if (byte == IAC) {
                state_ = State::Iac;
            } else {
                data += c;
                if (c == CR && !remote_binary_) state_ = State::AfterCr;
            }
            break;
        case State::Iac:
            if (byte == IAC) {
                data += c;
                state_ = State::Data;
            } else if (byte >= WILL) {
                verb_ = byte;
                state_ = State::Option;
            } else {
                // SB opens a subnegotiation; the other commands (NOP, AYT,
                // GA ...) mean nothing to a modem.
                state_ = byte == SB ? State::Sub : State::Data;
            }
            break;
        case State::Option:
            option(verb_, byte, reply);
            state_ = State::Data;
            break;
        case State::Sub:
            if (byte == IAC) state_ = State::SubIac;
            break;
        case State::SubIac:
            // IAC SE ends it; IAC IAC is a data byte inside it.
            state_ = byte == SE ? State::Data : State::Sub;
            break;
        }
    }
}

void Telnet::send(std::string_view data, std::string& out) const {
    for (const char c : data) {
        out += c;
        if (static_cast<std::uint8_t>(c) == IAC) out += c;
        // A carriage return alone is CR NUL unless the stream is binary.
        else if (c == CR && !local_binary_)
            out += NUL;
    }
}

} // namespace machine
