#include "carrier_watch.hpp"

namespace standin {

namespace {

// A result code is short; a longer line is text from the far end.
constexpr std::size_t LONGEST_RESULT = 24;

} // namespace

void CarrierWatch::from_line(std::string_view bytes, Clock::time_point now) {
    for (const char c : bytes) {
        if (c != '\r' && c != '\n') {
            if (line_.size() <= LONGEST_RESULT) line_ += c;
            continue;
        }
        if (line_.starts_with("CONNECT"))
            set(true, now);
        else if (line_ == "NO CARRIER")
            set(false, now);
        line_.clear();
    }
}

void CarrierWatch::set_dcd(bool dcd, Clock::time_point now) {
    set(dcd, now);
}

void CarrierWatch::set(bool carrier, Clock::time_point now) {
    if (carrier && !carrier_) since_ = now;
    carrier_ = carrier;
}

long CarrierWatch::seconds_online(Clock::time_point now) const {
    if (!carrier_) return 0;
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::seconds>(now - since_).count());
}

} // namespace standin
