// DOS dates and times: the text the install log and tl5pack ls show, which
// stamps name a moment, and the way to and from host time.
#include "machine/drives/dos_stamp.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Packs a date as FAT does: seven bits of years since 1980, four of month, five of day. 15 March
// 1991 is 11 << 9 | 3 << 5 | 15 = 5743. Nothing is checked, so month 13 still fits its field and
// can be used as a bad stamp.
constexpr std::uint16_t date(int y, int m, int d) {
    return static_cast<std::uint16_t>(((y - 1980) << 9) | (m << 5) | d);
}
constexpr std::uint16_t time_of(int h, int m, int s) {
    return static_cast<std::uint16_t>((h << 11) | (m << 5) | (s / 2));
}

TEST(DosStamp, TextsReadTheFields) {
    EXPECT_EQ(machine::dos_stamp_text({date(1991, 3, 15), time_of(9, 30, 4)}),
              "1991-03-15 09:30:04");
    EXPECT_EQ(machine::dos_stamp_text({date(2107, 12, 31), time_of(23, 59, 58)}),
              "2107-12-31 23:59:58");
    EXPECT_EQ(machine::dos_date_text(0), "1980-00-00") << "a zero entry shows as it is";
}

// Leap years follow the Gregorian rule: 2000 has a 29 February and 2100 has none, though both
// divide by four. Hour 24 and minute 60 fit their bit fields, so only a range check can refuse
// them.
TEST(DosStamp, OnlyRealMomentsAreValid) {
    const struct {
        machine::DosStamp s;
        bool valid;
    } cases[] = {
        {.s = {date(1992, 2, 29), 0}, .valid = true},
        {.s = {date(1991, 2, 29), 0}, .valid = false},
        {.s = {date(2000, 2, 29), 0}, .valid = true},
        {.s = {date(2100, 2, 29), 0}, .valid = false},
        {.s = {date(1991, 13, 1), 0}, .valid = false},
        {.s = {date(1991, 4, 31), 0}, .valid = false},
        {.s = {date(1991, 4, 30), time_of(24, 0, 0)}, .valid = false},
        {.s = {date(1991, 4, 30), time_of(12, 60, 0)}, .valid = false},
        {.s = {date(1991, 4, 30), time_of(23, 59, 58)}, .valid = true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(machine::valid_dos_stamp(c.s), c.valid) << machine::dos_stamp_text(c.s);
}

TEST(DosStamp, HostTimeGoesBothWaysAndIsClampedToTheRange) {
    // The value is copied before setenv, which may invalidate the pointer getenv returned. The
    // expected host time holds only in UTC, and tzset makes the C library take up each change of
    // the zone.
    const char* old = std::getenv("TZ");
    const std::string saved = old != nullptr ? old : "";
    setenv("TZ", "UTC", 1);
    tzset();
    const machine::DosStamp s{date(1991, 3, 15), time_of(9, 0, 0)};
    std::time_t t = 0;
    ASSERT_TRUE(machine::from_dos_stamp(s, t));
    EXPECT_EQ(t, 669027600);
    EXPECT_EQ(machine::to_dos_stamp(t), s);
    EXPECT_EQ(machine::to_dos_stamp(t + 1), s) << "two-second steps";
    EXPECT_EQ(machine::dos_stamp_text(machine::to_dos_stamp(0)), "1980-01-01 00:00:00");
    EXPECT_FALSE(machine::from_dos_stamp({date(1991, 13, 1), 0}, t));
    if (old != nullptr)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

} // namespace
