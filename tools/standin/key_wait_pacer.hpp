// When a terminal screen whose keys come from a script waits for the next
// one: once the line has had its say. It has been quiet a moment, and a
// command line sent to a modem (AT ... CR, A/) without a carrier has its
// result code, or has had a minute for it. A person types whenever they
// like; a script typed this way dials, reads the answer and goes on as a
// person watching the screen would.
#pragma once

#include "carrier_watch.hpp"

#include <chrono>

namespace standin {

class KeyWaitPacer {
  public:
    using Clock = CarrierWatch::Clock;

    // Something came from the line.
    void line_spoke(Clock::time_point now) { last_line_ = now; }
    // Keys went to the line: a key wait, if one was announced, is over, and
    // the line has its moment to answer them (an echo, at least).
    void typed(Clock::time_point now) {
        announced_ = false;
        last_line_ = now;
    }
    // A command line was typed: when it went to the modem, its result code
    // is awaited.
    void command_sent(const CarrierWatch& watch, Clock::time_point now);
    // Whether to announce a key wait now (once per key).
    bool due(const CarrierWatch& watch, Clock::time_point now) const;
    void announced() { announced_ = true; }
    // How long a poll may wait before due() can change, in milliseconds.
    int wait_ms(Clock::time_point now) const;

  private:
    Clock::time_point last_line_{};
    bool pending_ = false; // a command's result is awaited
    unsigned results_before_ = 0;
    Clock::time_point sent_at_{};
    bool announced_ = false;
};

} // namespace standin
