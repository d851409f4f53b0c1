// Devices that not every system or version supports: the three notices, the
// lowering of versions and the 380H presence probe, on fixture records.
#include "comms/modem_catalogue.hpp"
#include "comms/modem_check.hpp"
#include "comms/modem_chooser.hpp"
#include "console/screen.hpp"
#include "driver/settings.hpp"
#include "machine/config.hpp"
#include "support/dialog_run.hpp"
#include "support/fork_run.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace comms_test {
namespace {

// Runs check_modem_record and take_modem_record on made-up modem records with scripted keys, then
// compares the screens, beeps, exit status and settings they leave. A record is built here,
// check() runs it under the given hardware and chosen versions, and the answer comes back as a
// result line among the reported settings. The table-driven test covers which notice appears and
// what becomes of settings.versions, the next one the wording of the notices, and the last one
// what taking a record stores. NOTICE_3 contains the fixture name, so the two have to change
// together.
ModemRecord record(std::uint16_t device_class, const char* port_text) {
    // The two baud columns differ on purpose: a stored rate of 2400 or 9600 shows which column was
    // read.
    ModemRecord r{.name = "Fixture Modem 42",
                  .dos_baud = 2400,
                  .os2_baud = 9600,
                  .notice = 1,
                  .device_class = device_class,
                  .dial_rule = Tone,
                  .port_text = ""};
    // port_text is an array inside the record, so the text is copied in. The size limit cuts a
    // longer text and keeps the terminating zero.
    std::snprintf(r.port_text, sizeof r.port_text, "%s", port_text);
    return r;
}

// One run of the check. The outcome is kept whole so that a test can look at both the answer and
// the screens that led to it.
struct Check {
    tl5test::DialogOutcome outcome;
    std::string result; // "true", "false", or empty when the program ended
};

// Sets the versions before the dialog starts, runs the check on a copy of the record and turns the
// reported line into result. An empty keys string suits only the cases that wait for no key.
Check check(const ModemRecord& r, const tl5test::DialogHardware& hw, VersionChoice versions,
            const std::string& keys) {
    Check c;
    c.outcome = tl5test::run_dialog(
        hw, keys,
        [r] {
            // The report follows the call, so a check that ends the program never writes a result
            // line. That absence is how the caller tells "ended" from "false".
            const bool ok = check_modem_record(r);
            tl5test::report(ok ? "result=true\n" : "result=false\n");
        },
        [versions] { settings.versions = versions; });
    // count() goes first because at() throws on a missing key, and a run that ended early has no
    // result.
    c.result = c.outcome.settings.count("result") ? c.outcome.settings.at("result") : "";
    return c;
}

// First line of each notice, enough to recognise it on the screen. The tests also use these
// pointers as identities, see notice_question.
const char* const NOTICE_1 = "You cannot install TelvoraLink/5 under OS/2 when selecting the";
const char* const NOTICE_2 = "You cannot install the OS/2 version of TelvoraLink/5 when selecting";
const char* const NOTICE_3 = "The Fixture Modem 42 was not found at the";

// The name each notice's key wait answers.
std::string notice_question(const char* notice) {
    // Compares addresses, not text. This works because the table holds these same constants; an
    // equal literal written out in a case could fall through to "device-not-found".
    if (notice == NOTICE_1) return "device-refused";
    if (notice == NOTICE_2) return "dos-version-only";
    return "device-not-found";
}

// Each case fixes the device class, port text, system and chosen versions, and states the notice,
// the answer and the versions left afterwards. A notice that lowers Both leaves "0", while a
// choice of Os2Only stays "1" with no notice shown.
TEST(CheckModem, NoticesAndVersions) {
    // Designated initializers must follow the order of these members, so a new member needs its
    // place in every case that names it. Members with a default may be left out.
    struct Case {
        const char* what;
        std::uint16_t device_class;
        const char* port_text;
        bool os2;
        VersionChoice versions;
        const char* keys = "";
        const char* notice = nullptr; // the notice shown, or nullptr
        const char* result;           // "" when the program ends
        // The number of settings.versions as text: "0" for DosOnly, "1" for Os2Only, "2" for Both.
        // It is not compared when the program ends.
        const char* versions_after;
    } cases[] = {
        {.what = "any version",
         .device_class = AnyVersion,
         .port_text = "RP",
         .os2 = true,
         .versions = Both,
         .result = "true",
         .versions_after = "2"},
        {.what = "any version at 380H asks nothing",
         .device_class = AnyVersion,
         .port_text = "380H",
         .os2 = false,
         .versions = Both,
         .result = "true",
         .versions_after = "2"},
        {.what = "DOS system only, under OS/2",
         .device_class = DosSystemOnly,
         .port_text = "RP",
         .os2 = true,
         .versions = Both,
         .keys = "Enter",
         .notice = NOTICE_1,
         .result = "",
         .versions_after = ""},
        {.what = "DOS system only, under DOS",
         .device_class = DosSystemOnly,
         .port_text = "RP",
         .os2 = false,
         .versions = Both,
         .keys = "'y'",
         .notice = NOTICE_2,
         .result = "true",
         .versions_after = "0"},
        {.what = "DOS version only, both chosen",
         .device_class = DosVersionOnly,
         .port_text = "RP",
         .os2 = true,
         .versions = Both,
         .keys = "Enter",
         .notice = NOTICE_2,
         .result = "true",
         .versions_after = "0"},
        {.what = "DOS version only, Esc at the notice",
         .device_class = DosVersionOnly,
         .port_text = "RP",
         .os2 = true,
         .versions = Both,
         .keys = "Esc",
         .notice = NOTICE_2,
         .result = "",
         .versions_after = ""},
        {.what = "DOS version only, OS/2 version chosen",
         .device_class = DosVersionOnly,
         .port_text = "RP",
         .os2 = true,
         .versions = Os2Only,
         .result = "true",
         .versions_after = "1"},
        {.what = "unknown class acts as DOS version only",
         .device_class = 9,
         .port_text = "RP",
         .os2 = false,
         .versions = Both,
         .keys = "Enter",
         .notice = NOTICE_2,
         .result = "true",
         .versions_after = "0"},
        {.what = "380H absent under DOS",
         .device_class = DosVersionOnly,
         .port_text = "380H",
         .os2 = false,
         .versions = DosOnly,
         .keys = "Enter",
         .notice = NOTICE_3,
         .result = "false",
         .versions_after = "0"},
        {.what = "380H absent, Esc",
         .device_class = DosVersionOnly,
         .port_text = "380H",
         .os2 = false,
         .versions = DosOnly,
         .keys = "Esc",
         .notice = NOTICE_3,
         .result = "",
         .versions_after = ""},
        {.what = "380H under OS/2 is taken unprobed",
         .device_class = DosVersionOnly,
         .port_text = "380H",
         .os2 = true,
         .versions = Os2Only,
         .result = "true",
         .versions_after = "1"},
    };
    for (const auto& c : cases) {
        const Check r =
            check(record(c.device_class, c.port_text), {.os2 = c.os2}, c.versions, c.keys);
        const auto& run = r.outcome.run;
        EXPECT_EQ(r.result, c.result) << c.what << "\n" << run.describe();
        // An empty expected result means Esc or a refusal ended the program: the status is then
        // 255 and the farewell text is printed, and there are no settings to read.
        if (c.result[0] == '\0') {
            EXPECT_EQ(run.status, 255) << c.what;
            EXPECT_NE(run.out.find("Thank you for using TelvoraLink/5"), std::string::npos)
                << c.what;
        } else {
            EXPECT_EQ(run.status, 0) << c.what;
            EXPECT_EQ(r.outcome.settings.at("versions"), c.versions_after) << c.what;
        }
        // Without a notice the check must neither wait for a key nor beep. The screen checks below
        // are skipped, as there is no key wait to read.
        if (c.notice == nullptr) {
            EXPECT_TRUE(run.key_waits().empty()) << c.what << ": waited for a key";
            EXPECT_EQ(run.beeps, 0u) << c.what;
            continue;
        }
        // Stops the test here, since the next line reads the first key wait and needs one to
        // exist.
        ASSERT_FALSE(run.key_waits().empty()) << c.what;
        const auto& s = run.key_wait(0);
        const auto at = s.find(c.notice);
        ASSERT_TRUE(at.has_value()) << c.what << "\n" << s.dump();
        EXPECT_EQ(*at, std::make_pair(5, 7)) << c.what;
        EXPECT_EQ(s.attr(5, 7), 0x0B) << c.what;
        // The count belongs to the moment of the key wait, so the beep has to sound before the key
        // is read.
        EXPECT_EQ(s.beeps, 1u) << c.what;
        EXPECT_EQ(s.question, notice_question(c.notice)) << c.what;
    }
}

// Shows each notice once and compares lines that the table does not look at. The text starts in
// column 7, hence substr(7); the prompts on row 17 start further right and use their own column.
TEST(CheckModem, NoticeTexts) {
    const auto one = check(record(DosSystemOnly, "RP"), {.os2 = true}, Both, "Enter");
    const auto& s1 = one.outcome.run.key_wait(0);
    EXPECT_EQ(s1.trimmed(6).substr(7), "Fixture Modem 42 as a device name.  To use");
    EXPECT_EQ(s1.trimmed(8).substr(7), "under DOS and run the install program again.");
    EXPECT_EQ(s1.trimmed(17).substr(26), "Press any key to continue.");
    EXPECT_EQ(s1.attr(17, 26), 0x0F);

    const auto two = check(record(DosVersionOnly, "RP"), {.os2 = false}, Both, "Enter");
    const auto& s2 = two.outcome.run.key_wait(0);
    EXPECT_EQ(s2.trimmed(6).substr(7), "the Fixture Modem 42 as a device name.");
    EXPECT_EQ(s2.trimmed(8).substr(7),
              "device.  Only the DOS version will be installed at this time.");

    const auto three = check(record(DosVersionOnly, "380H"), {.os2 = false}, DosOnly, "Enter");
    const auto& s3 = three.outcome.run.key_wait(0);
    EXPECT_EQ(s3.trimmed(7).substr(7), "or press ESC to quit the installation process.");
    // Row 8 is compared with its neighbour instead of an empty string, so anything drawn alike on
    // both rows does not matter, while a fourth line of text on row 8 alone would show.
    EXPECT_EQ(s3.trimmed(8), s3.trimmed(9)); // only three lines
    EXPECT_EQ(s3.trimmed(17).substr(15), "Press any key to select a different modem name.");
}

TEST(CheckModem, TakingAFixtureRecordUsesTheColumnOfTheSystem) {
    // Takes the same record under both systems. No keys are given, as a record with a rate, a
    // dialing rule and a port of its own leaves nothing to ask.
    for (bool os2 : {false, true}) {
        tl5test::DialogHardware hw;
        hw.os2 = os2;
        ModemRecord r = record(AnyVersion, "COM3");
        const auto o = tl5test::run_dialog(hw, "", [r] { take_modem_record(r); });
        ASSERT_EQ(o.run.status, 0) << o.run.describe();
        EXPECT_EQ(o.settings.at("baud_rate"), os2 ? "9600" : "2400");
        EXPECT_EQ(o.settings.at("port_name"), "COM3");
        EXPECT_EQ(o.settings.at("dial_method"), "T");
        EXPECT_EQ(o.settings.at("modem_notice"), "1");
    }
    // A rule outside the three leaves dial_method alone; Pulse stores 'P'.
    ModemRecord other = record(AnyVersion, "COM3");
    // The dialing method is preset to 'X', a value that neither Tone nor Pulse stores, so finding
    // it afterwards proves that the field was not written.
    other.dial_rule = 0;
    const auto o = tl5test::run_dialog(
        {}, "", [other] { take_modem_record(other); }, [] { settings.dial_method = 'X'; });
    EXPECT_EQ(o.settings.at("dial_method"), "X");
    ModemRecord pulse = record(AnyVersion, "COM3");
    pulse.dial_rule = Pulse;
    EXPECT_EQ(tl5test::run_dialog({}, "", [pulse] { take_modem_record(pulse); })
                  .settings.at("dial_method"),
              "P");
}

} // namespace
} // namespace comms_test
