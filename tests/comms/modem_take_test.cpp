// Taking a record of every kind: what is stored at once and which questions
// follow, under DOS and under OS/2.
#include "comms/modem_catalogue.hpp"
#include "comms/modem_chooser.hpp"
#include "console/screen.hpp"
#include "driver/settings.hpp"
#include "machine/config.hpp"
#include "support/dialog_run.hpp"
#include "support/fork_run.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace comms_test {
namespace {

// Keys that bring the marker to record index.
std::string keys_to(int index) {
    // Starts from record 0, where the list opens, and ends with a blank so that further keys can
    // be appended.
    std::string keys;
    if (index < 40) {
        for (int i = 0; i < index; ++i) keys += "Down ";
    } else {
        // Four PgDn put the marker on the last record, and each Up then goes back one. Record
        // MODEM_COUNT - 3 therefore takes four PgDn and two Up.
        keys = "PgDn PgDn PgDn PgDn ";
        for (int i = MODEM_COUNT - 1; i > index; --i) keys += "Up ";
    }
    return keys;
}

int index_of(const char* name) {
    // Names are compared exactly and the first match wins. The -1 for an unknown name has to be
    // caught by the caller, because keys_to(-1) would give no keys and so select record 0.
    for (int i = 0; i < MODEM_COUNT; ++i)
        if (std::strcmp(modem_catalogue[i].name, name) == 0) return i;
    return -1;
}

constexpr const char* BAUD_TITLE = "Select the baud rate you will use most:";
constexpr const char* DIAL_TITLE = "Select the dialing method you want to use:";
constexpr const char* PORT_TITLE = "Type the COM port you will use most, then press ENTER.";

// Which questions appear depends on the record: a row without BAUD_TITLE or DIAL_TITLE expects
// that setting to come straight from the record. The answers must match that list, since a missing
// question would shift the later keys to the wrong screen.
TEST(TakeModem, RecordsOfEveryKind) {
    struct Case {
        const char* name;
        bool os2;
        const char* answers;                // keys after the record is taken
        std::vector<const char*> questions; // the screens that follow, in order
        const char* baud_rate;
        const char* dial_method;
        const char* notice;
        const char* port_name;
    } cases[] = {
        {"Hayes Smartmodem 2400",
         false,
         "Enter Enter",
         {DIAL_TITLE, PORT_TITLE},
         "2400",
         "T",
         "0",
         "COM1"},
        {"Other Hayes-compatible modem",
         false,
         "Up Enter 'p' Enter 'COM2' Enter",
         {BAUD_TITLE, DIAL_TITLE, PORT_TITLE},
         "2000",
         "P",
         "1",
         "COM2"},
        {"Direct-cabled (no modem)", false, "Enter", {PORT_TITLE}, "19200", "T", "0", "COM1"},
        {"AT&T ISDN deskset", false, "Enter", {PORT_TITLE}, "19200", "T", "1", "COM1"},
        {"Acoustic-coupled modem",
         false,
         "End Enter Enter Enter",
         {BAUD_TITLE, DIAL_TITLE, PORT_TITLE},
         "115200",
         "T",
         "1",
         "COM1"},
        {"Hayes Smartmodem 1200",
         true,
         "Down Enter '2' Enter",
         {DIAL_TITLE, PORT_TITLE},
         "1200",
         "P",
         "1",
         "COM2"},
        {"Telrad IDS 287 deskset", true, "Enter", {PORT_TITLE}, "9600", "T", "1", "COM1"},
    };
    for (const auto& c : cases) {
        const int index = index_of(c.name);
        ASSERT_GE(index, 0) << c.name;
        tl5test::DialogHardware hw;
        hw.os2 = c.os2;
        const std::string keys = keys_to(index) + "Enter " + c.answers;
        // The callback sets the starting state. Both and 5 are values that the checks below can
        // recognise if they are left alone.
        const auto o = tl5test::run_dialog(hw, keys, choose_modem, [] {
            settings.versions = Both;
            settings.port_number = 5;
        });
        ASSERT_EQ(o.run.status, 0) << c.name << "\n" << o.run.describe();
        EXPECT_EQ(o.settings.at("modem_name"), c.name);
        EXPECT_EQ(o.settings.at("baud_rate"), c.baud_rate) << c.name;
        EXPECT_EQ(o.settings.at("dial_method"), c.dial_method) << c.name;
        EXPECT_EQ(o.settings.at("modem_notice"), c.notice) << c.name;
        EXPECT_EQ(o.settings.at("port_name"), c.port_name) << c.name;
        // A plain COM name leaves port_number at 5 under DOS, while under OS/2 it is set to 0.
        EXPECT_EQ(o.settings.at("port_number"), c.os2 ? "0" : "5") << c.name;
        // None of these records may lower the versions, so Both has to survive as "2".
        EXPECT_EQ(o.settings.at("versions"), "2") << c.name;
        // The question screens follow the list in order, one per first key.
        std::size_t wait = static_cast<std::size_t>(index) + 1;
        // The wait of the first question is the number of keys that move the marker plus one for
        // Enter. Record MODEM_COUNT - 3 gives 4 + 2 + 1 = 7. The limit of 40 must stay the same as
        // in keys_to, or the search starts at the wrong screen.
        if (index >= 40) wait = 4 + static_cast<std::size_t>(MODEM_COUNT - 1 - index) + 1;
        std::size_t seen = 0;
        // seen moves on only when the next expected title is on the screen, so titles in another
        // order leave it short of the full count. Waits that still show an earlier question, as
        // when an answer takes several keys, are passed over.
        for (; wait < o.run.key_waits().size() && seen < c.questions.size(); ++wait)
            if (o.run.key_wait(wait).contains(c.questions[seen])) ++seen;
        EXPECT_EQ(seen, c.questions.size()) << c.name << ": questions out of order";
        EXPECT_EQ(o.run.beeps, 0u) << c.name;
    }
}

} // namespace
} // namespace comms_test
