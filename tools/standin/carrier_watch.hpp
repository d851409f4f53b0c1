// Whether the line has a carrier, and since when: from the device's DCD
// when it has modem-control lines, else from the modem's result codes as
// they pass by (CONNECT brings the carrier, NO CARRIER and the OK to a
// hang-up take it away), as a
// terminal program on a line without them must. It counts the result codes
// it sees, so that a command's answer can be waited for.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace standin {

class CarrierWatch {
  public:
    using Clock = std::chrono::steady_clock;

    void from_line(std::string_view bytes, Clock::time_point now);
    // A command line went to the modem: one that hangs up (H, H0, Z) takes
    // the carrier away when its OK comes.
    void command_sent(std::string_view line);
    void set_dcd(bool dcd, Clock::time_point now);
    void lost() { carrier_ = false; }

    bool carrier() const { return carrier_; }
    // What is typed goes to the modem, not the far end: there is no carrier,
    // or an OK came while there was one (the +++ escape).
    bool commands_to_modem() const { return !carrier_ || escaped_; }
    // How many result codes went by: a command's answer is in when this moves.
    unsigned results() const { return results_; }
    long seconds_online(Clock::time_point now) const;

  private:
    void set(bool carrier, Clock::time_point now);

    std::string line_; // the line of text under way
    bool carrier_ = false;
    Clock::time_point since_{};
    unsigned results_ = 0;
    bool hang_up_sent_ = false;
    bool escaped_ = false;
};

} // namespace standin
