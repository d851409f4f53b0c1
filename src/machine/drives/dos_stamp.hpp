// A DOS date and time as a directory entry holds them, in local time.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace machine {

struct DosStamp {
    std::uint16_t date = 0; // bits 0-4 day, 5-8 month, 9-15 years since 1980
    std::uint16_t time = 0; // bits 0-4 two-second units, 5-10 minutes, 11-15 hours
    bool operator==(const DosStamp&) const = default;
};

// Host times before 1980 or after 2107 are clamped to the range a stamp holds.
DosStamp to_dos_stamp(std::time_t t);
// False for a stamp that names no moment (month 13, minute 61 ...).
bool valid_dos_stamp(DosStamp s);
// The host time of a valid stamp; false when the host cannot represent it.
bool from_dos_stamp(DosStamp s, std::time_t& out);

// "1991-03-15", "09:00:02" and "1991-03-15 09:00:02", as the fields read.
std::string dos_date_text(std::uint16_t date);
std::string dos_time_text(std::uint16_t time);
std::string dos_stamp_text(DosStamp s);

} // namespace machine
