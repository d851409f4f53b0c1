/*
 * Tracks the carrier from modem text, cut into lines at CR or LF, and from DCD reports; both paths
 * end in set(). Commands to the modem are scanned as they are sent, because an OK ends the carrier
 * only when a hang-up command went before it. The unfinished line is kept between calls, so a
 * result code may arrive in pieces.
 */
#include "carrier_watch.hpp"

#include <algorithm>
#include <cctype>

namespace standin {

namespace {

// A result code is short; a longer line is text from the far end.
constexpr std::size_t LONGEST_RESULT = 24;

bool is_result(const std::string& line) {
    for (const char* words : {"OK", "ERROR", "NO CARRIER", "NO DIALTONE", "BUSY", "NO ANSWER"})
        if (line == words) return true;
    return line.starts_with("CONNECT");
}

} // namespace

void CarrierWatch::from_line(std::string_view bytes, Clock::time_point now) {
    for (const char c : bytes) {
        if (c != '\r' && c != '\n') {
            // Keeps at most 25 characters, one past the limit: a cut line can't equal a fixed
            // result code, while a long CONNECT line still matches by its prefix.
            if (line_.size() <= LONGEST_RESULT) line_ += c;
            continue;
        }
        if (line_.starts_with("CONNECT")) {
            set(true, now);
            escaped_ = false;
        } else if (line_ == "NO CARRIER" || (line_ == "OK" && hang_up_sent_)) {
            set(false, now);
        } else if (line_ == "OK" && carrier_) {
            escaped_ = true;
        }
        if (is_result(line_)) {
            ++results_;
            // Cleared only after the OK was judged above. An ERROR clears it too, so a later OK is
            // not taken for a hang-up.
            hang_up_sent_ = false;
        }
        line_.clear();
    }
}

void CarrierWatch::command_sent(std::string_view line) {
    if (!commands_to_modem()) return;
    // The commands after AT, up to a dial command, which takes the rest.
    std::string upper;
    for (const char c : line.substr(std::min<std::size_t>(2, line.size())))
        if (c != ' ') upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    upper = upper.substr(0, upper.find('D'));
    // In ATS7=60H the S branch skips 7=60 and the last H counts as a hang-up; H1 does not.
    for (std::size_t i = 0; i < upper.size(); ++i) {
        if (upper[i] == 'S') {
            // A register's digits and value are no commands.
            while (i + 1 < upper.size() &&
                   std::string_view("0123456789=?").find(upper[i + 1]) != std::string_view::npos)
                ++i;
        } else if (upper[i] == 'Z' ||
                   (upper[i] == 'H' && (i + 1 == upper.size() || upper[i + 1] != '1'))) {
            hang_up_sent_ = true;
        }
    }
}

void CarrierWatch::set_dcd(bool dcd, Clock::time_point now) {
    set(dcd, now);
}

void CarrierWatch::set(bool carrier, Clock::time_point now) {
    // Only a new carrier sets the time, so repeated DCD reports don't restart the count.
    if (carrier && !carrier_) since_ = now;
    if (!carrier) escaped_ = false;
    carrier_ = carrier;
}

long CarrierWatch::seconds_online(Clock::time_point now) const {
    if (!carrier_) return 0;
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::seconds>(now - since_).count());
}

} // namespace standin
