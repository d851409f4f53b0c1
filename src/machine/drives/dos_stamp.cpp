/*
 * Converts between host times and packed 16-bit date and time words, and prints those words as
 * text. Unpacking goes through one helper that checks nothing, so the conversion to host time
 * validates a stamp before it looks in its memo or calls mktime, while the text functions print
 * whatever the bits say. Both memos are file-level state without a lock, so conversions are for
 * one thread at a time.
 */
#include "machine/drives/dos_stamp.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace machine {

namespace {

// Every installed file gets the same stamp, and the C library looks at the
// zone file each time it converts: the last conversions each way are kept for
// as long as the zone the environment names stays the same.
struct Memo {
    bool valid = false;
    std::string zone;
    std::time_t host = 0;
    DosStamp dos;
};
// Two of each: a file's last write and last access.
struct Memos {
    Memo slot[2];
    int next = 0;
    void keep(Memo m) {
        slot[next] = std::move(m);
        next = 1 - next;
    }
};
Memos to_memo;
Memos from_memo;

// An unset TZ becomes a single NUL character, which getenv cannot return, so it stays distinct
// from a TZ set to the empty string.
std::string zone() {
    const char* tz = std::getenv("TZ");
    return tz == nullptr ? std::string(1, '\0') : std::string(tz);
}

bool hit(const Memo& m, const std::string& z) {
    return m.valid && m.zone == z;
}

// Date 0x166F gives year 91, month 2 and day 15, which is 1991-03-15. A month field of 0 comes out
// as -1.
std::tm broken_down(DosStamp s) {
    std::tm tm{};
    tm.tm_year = 80 + (s.date >> 9);
    tm.tm_mon = ((s.date >> 5) & 0x0F) - 1;
    tm.tm_mday = s.date & 0x1F;
    tm.tm_hour = s.time >> 11;
    tm.tm_min = (s.time >> 5) & 0x3F;
    tm.tm_sec = (s.time & 0x1F) * 2;
    // A negative value makes mktime work out whether daylight saving applies.
    tm.tm_isdst = -1;
    return tm;
}

} // namespace

DosStamp to_dos_stamp(std::time_t t) {
    const std::string z = zone();
    for (const Memo& m : to_memo.slot)
        if (hit(m, z) && m.host == t) return m.dos;
    std::tm tm{};
    DosStamp out;
    // A time that localtime_r cannot convert gets the same stamp as one before 1980.
    if (::localtime_r(&t, &tm) == nullptr || tm.tm_year < 80) {
        out.date = (0 << 9) | (1 << 5) | 1; // 1980-01-01 00:00:00
        out.time = 0;
    } else if (tm.tm_year > 80 + 127) {
        out.date = (127 << 9) | (12 << 5) | 31;
        out.time = (23 << 11) | (59 << 5) | 29;
    } else {
        out.date = static_cast<std::uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) |
                                              tm.tm_mday);
        // Odd seconds round down: 3 is stored as 1 and reads back as 2.
        out.time =
            static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
    }
    to_memo.keep(Memo{true, z, t, out});
    return out;
}

bool valid_dos_stamp(DosStamp s) {
    const std::tm tm = broken_down(s);
    // The month has to pass here before it indexes DAYS below.
    if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_hour > 23 || tm.tm_min > 59 ||
        tm.tm_sec > 59)
        return false;
    static constexpr int DAYS[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int year = 1900 + tm.tm_year;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return tm.tm_mday <= DAYS[tm.tm_mon] && !(tm.tm_mon == 1 && tm.tm_mday == 29 && !leap);
}

bool from_dos_stamp(DosStamp s, std::time_t& out) {
    if (!valid_dos_stamp(s)) return false;
    const std::string z = zone();
    for (const Memo& m : from_memo.slot)
        if (hit(m, z) && m.dos == s) {
            out = m.host;
            return true;
        }
    std::tm tm = broken_down(s);
    out = std::mktime(&tm);
    // No valid stamp can mean -1 itself, as that moment lies before 1980. On this path out has
    // already been overwritten, and nothing is memoized.
    if (out == static_cast<std::time_t>(-1)) return false;
    from_memo.keep(Memo{true, z, out, s});
    return true;
}

std::string dos_date_text(std::uint16_t date) {
    const std::tm tm = broken_down(DosStamp{date, 0});
    char buf[40]; // room for any int the fields are held in
    // Nothing is validated, so a date of 0 prints as "1980-00-00".
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", 1900 + tm.tm_year, tm.tm_mon + 1, tm.tm_mday);
    return buf;
}

std::string dos_time_text(std::uint16_t time) {
    const std::tm tm = broken_down(DosStamp{0, time});
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

std::string dos_stamp_text(DosStamp s) {
    return dos_date_text(s.date) + " " + dos_time_text(s.time);
}

} // namespace machine
