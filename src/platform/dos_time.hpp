// FAT dates and times (FDATE / FTIME) in local time, to and from host times.
#pragma once

#include "platform/os2.hpp"

#include <ctime>

namespace platform {

// Times before 1980 or after 2107 are clamped to the range a FAT date holds.
void to_dos_time(std::time_t t, FDATE& date, FTIME& time);
// False for a date or time that names no moment (month 13, minute 61 ...).
bool from_dos_time(FDATE date, FTIME time, std::time_t& out);

} // namespace platform
