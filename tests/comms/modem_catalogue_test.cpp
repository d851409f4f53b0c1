// The shipped catalogue: its order, the rates, notices and dialing rules of
// its rows, and the fields that every row shares.
#include "comms/modem_catalogue.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

// Compares the whole name, case included, and returns a pointer into the catalogue itself, or null
// when no row has that name.
const ModemRecord* find(const std::string& name) {
    for (const auto& r : modem_catalogue)
        if (name == r.name) return &r;
    return nullptr;
}

TEST(ModemCatalogue, EveryRowSharesClassPortAndOneRate) {
    std::set<std::string> names;
    std::size_t longest = 0;
    for (const auto& r : modem_catalogue) {
        names.insert(r.name);
        const std::size_t length = std::strlen(r.name);
        longest = std::max(longest, length);
        // Starts at the terminator and runs to the end of the array, so leftover bytes behind a
        // short name are caught.
        for (std::size_t i = length; i < sizeof r.name; ++i)
            EXPECT_EQ(r.name[i], '\0') << r.name << ": not NUL-filled";
        EXPECT_EQ(r.device_class, AnyVersion) << r.name;
        EXPECT_STREQ(r.port_text, "RP") << r.name;
        // With both rates equal in every row, the next test needs to check only the DOS one.
        EXPECT_EQ(r.dos_baud, r.os2_baud) << r.name;
    }
    // A set drops duplicates, so the sizes agree only when every name is unique.
    EXPECT_EQ(names.size(), static_cast<std::size_t>(MODEM_COUNT));
    EXPECT_EQ(longest, 35u);
    // Fixed positions at the start, inside and at the end guard the order: a row inserted before
    // index 57 shifts "Other Hayes-compatible modem" and fails.
    EXPECT_STREQ(modem_catalogue[0].name, "Anchor Volksmodem XII, MK XII");
    EXPECT_STREQ(modem_catalogue[19].name, "Hayes Smartmodem 2400");
    EXPECT_STREQ(modem_catalogue[57].name, "Other Hayes-compatible modem");
    EXPECT_STREQ(modem_catalogue[MODEM_COUNT - 1].name, "Direct-cabled (no modem)");
}

TEST(ModemCatalogue, RatesNoticesAndDialingRules) {
    // Names all rows with rate 0, 2400 and 9600 (4, 12 and 8 of them), but only one of the 19 at
    // 1200 and two of the 19 at 19200. The counts further down cover the rest, so a changed rate
    // needs both places updated.
    const std::map<std::string, std::int32_t> rates = {
        {"Other Hayes-compatible modem", 0},
        {"Other autodial modem", 0},
        {"Acoustic-coupled modem", 0},
        {"Direct-connect modem", 0},
        {"Anchor 2400, 2400i", 2400},
        {"CDS 224 PC Series II", 2400},
        {"CTS Datacomm 2424ADH", 2400},
        {"Data Race I or II", 2400},
        {"Everex Evercom 24, Evercom II-24", 2400},
        {"Hayes Smartmodem 2400", 2400},
        {"OmniTel Encore 2400 HB", 2400},
        {"Prometheus ProModem 2400", 2400},
        {"Telenetics ExpressData/PonyExpress", 2400},
        {"Telenetics ExpressData with MNP", 2400},
        {"USRobotics Courier 2400, 2400/PS", 2400},
        {"USRobotics Courier 2400e, 2400e/PS", 2400},
        {"ATI 2400etc", 9600},
        {"Dowty Quattro PS", 9600},
        {"Hayes Smartmodem 9600 V.32", 9600},
        {"MultiTech MultiModem224E", 9600},
        {"NEC N2431, N2431C", 9600},
        {"Practical Peripherals 2400 MNP", 9600},
        {"Practical Peripherals 2400SA MNP", 9600},
        {"Telrad IDS 287 deskset", 9600},
        {"Zenith Z-171 internal", 1200},
        {"Hayes Smartmodem V-2400, V-9600", 19200},
        {"Direct-cabled (no modem)", 19200},
    };
    for (const auto& [name, rate] : rates) {
        const ModemRecord* r = find(name);
        // Ends the test before a null pointer is used.
        ASSERT_NE(r, nullptr) << name;
        EXPECT_EQ(r->dos_baud, rate) << name;
    }
    std::map<std::int32_t, int> per_rate;
    int notices = 0;
    std::set<std::string> tone;
    for (const auto& r : modem_catalogue) {
        ++per_rate[r.dos_baud];
        // Counts any value other than 0, and the next check limits the value to 1, so the total is
        // the number of rows whose notice is exactly 1.
        notices += r.notice != 0 ? 1 : 0;
        EXPECT_LE(r.notice, 1) << r.name;
        // Every row has to be either Tone or Ask. The Tone rows are collected by name, and any
        // third rule fails at its own row.
        if (r.dial_rule == Tone)
            tone.insert(r.name);
        else
            EXPECT_EQ(r.dial_rule, Ask) << r.name;
    }
    // The counts add up to 62 rows. A rate outside these five would add a key of its own and fail
    // the comparison even if the total stayed the same.
    const std::map<std::int32_t, int> expected_per_rate = {
        {0, 4}, {1200, 19}, {2400, 12}, {9600, 8}, {19200, 19}};
    EXPECT_EQ(per_rate, expected_per_rate);
    EXPECT_EQ(notices, 29);
    for (const char* name : {"AT&T ISDN deskset", "Cermetek SECURITY MODEM", "Racal-Vadic 9600VP",
                             "USRobotics Courier HST, HST V.32", "Direct-connect modem"})
        EXPECT_EQ(find(name)->notice, 1) << name;
    for (const char* name : {"Anchor Volksmodem XII, MK XII", "Hayes Smartmodem 2400",
                             "Racal-Vadic Maxwell 1200", "Direct-cabled (no modem)"})
        EXPECT_EQ(find(name)->notice, 0) << name;
    const std::set<std::string> expected_tone = {"AT&T ISDN deskset", "Fujitsu SRS 270D",
                                                 "NEC ISDterm 3010", "Telrad IDS 287 deskset",
                                                 "Direct-cabled (no modem)"};
    // Comparing whole sets catches both a Tone row that is missing and one that should be Ask.
    EXPECT_EQ(tone, expected_tone);
}

} // namespace
