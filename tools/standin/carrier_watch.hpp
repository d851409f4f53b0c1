// Whether the line has a carrier, and since when: from the device's DCD
// when it has modem-control lines, else from the modem's result codes as
// they pass by (CONNECT brings the carrier, NO CARRIER takes it away), as a
// terminal program on a line without them must.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace standin {

class CarrierWatch {
  public:
    using Clock = std::chrono::steady_clock;

    void from_line(std::string_view bytes, Clock::time_point now);
    void set_dcd(bool dcd, Clock::time_point now);
    void lost() { carrier_ = false; }

    bool carrier() const { return carrier_; }
    long seconds_online(Clock::time_point now) const;

  private:
    void set(bool carrier, Clock::time_point now);

    std::string line_; // the line of text under way
    bool carrier_ = false;
    Clock::time_point since_{};
};

} // namespace standin
