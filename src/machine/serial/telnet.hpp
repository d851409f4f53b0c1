// The telnet protocol on a call: the data in the far end's stream, the
// replies its option requests need, and IAC doubled on the way out. Binary
// transmission, echo by the far end and suppressed go-ahead are taken when
// offered; every other option is refused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace machine {

class Telnet {
  public:
    // Takes bytes from the far end: data for the terminal goes to data,
    // answers to option requests to reply (for the far end). Any input is
    // taken; a reply is never longer than the request it answers.
    void receive(std::string_view in, std::string& data, std::string& reply);

    // The terminal's data as the far end must receive it.
    void send(std::string_view data, std::string& out) const;

    bool binary_in() const { return remote_binary_; }

  private:
    enum class State { Data, Iac, Option, Sub, SubIac, AfterCr };
    void option(std::uint8_t verb, std::uint8_t opt, std::string& reply);

    State state_ = State::Data;
    std::uint8_t verb_ = 0;
    // The far end's options we agreed to (it WILL, we DO) and ours (it DO, we WILL).
    bool remote_binary_ = false, remote_echo_ = false, remote_sga_ = false;
    bool local_binary_ = false, local_sga_ = false;
};

} // namespace machine
