#include "key_wait_pacer.hpp"

#include <algorithm>

namespace standin {

namespace {

// The line is quiet once nothing came for this long.
constexpr auto QUIET = std::chrono::milliseconds(80);
// The longest a command may take to be answered (a dial waits S7 seconds).
constexpr auto LONGEST_ANSWER = std::chrono::seconds(60);
} // namespace

void KeyWaitPacer::command_sent(const CarrierWatch& watch, Clock::time_point now) {
    if (!watch.commands_to_modem()) return; // online, it is data for the far end
    pending_ = true;
    results_before_ = watch.results();
    sent_at_ = now;
}

bool KeyWaitPacer::due(const CarrierWatch& watch, Clock::time_point now) const {
    if (announced_) return false;
    if (pending_ && watch.results() == results_before_ && now - sent_at_ < LONGEST_ANSWER)
        return false;
    return now - last_line_ >= QUIET;
}

int KeyWaitPacer::wait_ms(Clock::time_point now) const {
    if (announced_) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(last_line_ + QUIET - now);
    return static_cast<int>(std::clamp<long>(left.count(), 1, QUIET.count()));
}

} // namespace standin
