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
    std::string keys;
    // Low indexes are reached with Down from the top, the others backwards from the end, which
    // keeps the key strings short. The test below works out its first key wait from the same limit
    // of 40, so both must change together.
    if (index < 40) {
        for (int i = 0; i < index; ++i) keys += "Down ";
    } else {
        keys = "PgDn PgDn PgDn PgDn ";
        // Four PgDn leave the marker on the last record, so one Up is needed for each record
        // between it and index; the last record itself needs none.
        for (int i = MODEM_COUNT - 1; i > index; --i) keys += "Up ";
    }
    return keys;
}

// Looks the record up by its exact name, so that the cases do not depend on positions in the
// catalogue. The first match wins, and -1 means the name is absent.
int index_of(const char* name) {
    for (int i = 0; i < MODEM_COUNT; ++i)
        if (std::strcmp(modem_catalogue[i].name, name) == 0) return i;
    return -1;
}

constexpr const char* BAUD_TITLE = "Select the baud rate you will use most:";
constexpr const char* DIAL_TITLE = "Select the dialing method you want to use:";
constexpr const char* PORT_TITLE = "Type the COM port you will use most, then press ENTER.";

// Takes records that ask one, two or three questions and compares both the order of the question
// screens and the settings left at the end.
TEST(TakeModem, RecordsOfEveryKind) {
    struct Case {
        const char* name;
        bool os2;
        const char* answers;                // keys after the record is taken
        // Only the questions expected, in order. A record that already fixes the rate or the
        // dialing method has no title here for it.
        std::vector<const char*> questions; // the screens that follow, in order
        const char* baud_rate;
        const char* dial_method;
        const char* notice;
        const char* port_name;
    } cases[] = {
        {.name = "Hayes Smartmodem 2400",
         .os2 = false,
         .answers = "Enter Enter",
         .questions = {DIAL_TITLE, PORT_TITLE},
         .baud_rate = "2400",
         .dial_method = "T",
         .notice = "0",
         .port_name = "COM1"},
        {.name = "Other Hayes-compatible modem",
         .os2 = false,
         .answers = "Up Enter 'p' Enter 'COM2' Enter",
         .questions = {BAUD_TITLE, DIAL_TITLE, PORT_TITLE},
         .baud_rate = "2000",
         .dial_method = "P",
         .notice = "1",
         .port_name = "COM2"},
        {.name = "Direct-cabled (no modem)",
         .os2 = false,
         .answers = "Enter",
         .questions = {PORT_TITLE},
         .baud_rate = "19200",
         .dial_method = "T",
         .notice = "0",
         .port_name = "COM1"},
        {.name = "AT&T ISDN deskset",
         .os2 = false,
         .answers = "Enter",
         .questions = {PORT_TITLE},
         .baud_rate = "19200",
         .dial_method = "T",
         .notice = "1",
         .port_name = "COM1"},
        {.name = "Acoustic-coupled modem",
         .os2 = false,
         .answers = "End Enter Enter Enter",
         .questions = {BAUD_TITLE, DIAL_TITLE, PORT_TITLE},
         .baud_rate = "115200",
         .dial_method = "T",
         .notice = "1",
         .port_name = "COM1"},
        {.name = "Hayes Smartmodem 1200",
         .os2 = true,
         .answers = "Down Enter '2' Enter",
         .questions = {DIAL_TITLE, PORT_TITLE},
         .baud_rate = "1200",
         .dial_method = "P",
         .notice = "1",
         .port_name = "COM2"},
        {.name = "Telrad IDS 287 deskset",
         .os2 = true,
         .answers = "Enter",
         .questions = {PORT_TITLE},
         .baud_rate = "9600",
         .dial_method = "T",
         .notice = "1",
         .port_name = "COM1"},
    };
    for (const auto& c : cases) {
        const int index = index_of(c.name);
        // Without this stop, -1 would give no movement keys and the first record would be taken
        // instead.
        ASSERT_GE(index, 0) << c.name;
        tl5test::DialogHardware hw;
        hw.os2 = c.os2;
        const std::string keys = keys_to(index) + "Enter " + c.answers;
        const auto o = tl5test::run_dialog(hw, keys, choose_modem, [] {
            settings.versions = Both;
            // A preset that shows whether the field was written: it is still 5 after a DOS run and
            // 0 after an OS/2 run.
            settings.port_number = 5;
        });
        ASSERT_EQ(o.run.status, 0) << c.name << "\n" << o.run.describe();
        EXPECT_EQ(o.settings.at("modem_name"), c.name);
        EXPECT_EQ(o.settings.at("baud_rate"), c.baud_rate) << c.name;
        EXPECT_EQ(o.settings.at("dial_method"), c.dial_method) << c.name;
        EXPECT_EQ(o.settings.at("modem_notice"), c.notice) << c.name;
        EXPECT_EQ(o.settings.at("port_name"), c.port_name) << c.name;
        EXPECT_EQ(o.settings.at("port_number"), c.os2 ? "0" : "5") << c.name;
        EXPECT_EQ(o.settings.at("versions"), "2") << c.name;
        // The question screens follow the list in order, one per first key.
        std::size_t wait = static_cast<std::size_t>(index) + 1;
        // The screen after Enter comes one wait after the movement keys. From 40 on these are four
        // PgDn plus the Up keys, so the last record gives 4 + 0 + 1 = 5.
        if (index >= 40) wait = 4 + static_cast<std::size_t>(MODEM_COUNT - 1 - index) + 1;
        std::size_t seen = 0;
        // One question may wait for several keys, as with 'p' and then Enter, so waits without the
        // next title are passed over. A title that is missing or comes too early leaves seen short
        // of the full count.
        for (; wait < o.run.key_waits().size() && seen < c.questions.size(); ++wait)
            if (o.run.key_wait(wait).contains(c.questions[seen])) ++seen;
        EXPECT_EQ(seen, c.questions.size()) << c.name << ": questions out of order";
        // The scripted keys are all valid at their place, so a beep means that some key reached
        // the wrong screen or was refused.
        EXPECT_EQ(o.run.beeps, 0u) << c.name;
    }
}

} // namespace
} // namespace comms_test
