/*
 * Converts between host times and packed local date and time pairs. Outward, a time beyond the
 * range is clamped; inward, the fields are unpacked, checked and only then given to mktime().
 * Seconds are stored halved, so an odd second comes back one lower.
 */
#include "platform/dos_time.hpp"

namespace platform {

void to_dos_time(std::time_t t, FDATE& date, FTIME& time) {
    std::tm tm{};
    if (::localtime_r(&t, &tm) == nullptr || tm.tm_year < 80) {
        date.value = (0 << 9) | (1 << 5) | 1; // 1980-01-01 00:00:00
        time.value = 0;
        return;
    }
    // tm_year counts from 1900, so 207 is 2107, the last year seven bits can hold.
    if (tm.tm_year > 80 + 127) {
        date.value = (127 << 9) | (12 << 5) | 31;
        time.value = (23 << 11) | (59 << 5) | 29;
        return;
    }
    date.value =
        static_cast<USHORT>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    time.value = static_cast<USHORT>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

bool from_dos_time(FDATE date, FTIME time, std::time_t& out) {
    std::tm tm{};
    tm.tm_year = 80 + (date.value >> 9);
    tm.tm_mon = ((date.value >> 5) & 0x0F) - 1;
    tm.tm_mday = date.value & 0x1F;
    tm.tm_hour = time.value >> 11;
    tm.tm_min = (time.value >> 5) & 0x3F;
    tm.tm_sec = (time.value & 0x1F) * 2;
    if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_hour > 23 || tm.tm_min > 59 ||
        tm.tm_sec > 59)
        return false;
    static constexpr int DAYS[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int year = 1900 + tm.tm_year;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // mktime() would quietly turn 31 April into 1 May, so such days are refused first. The table
    // gives February 29 days and the leap test corrects it.
    if (tm.tm_mday > DAYS[tm.tm_mon] || (tm.tm_mon == 1 && tm.tm_mday == 29 && !leap)) return false;
    tm.tm_isdst = -1;
    out = std::mktime(&tm);
    return out != static_cast<std::time_t>(-1);
}

} // namespace platform
