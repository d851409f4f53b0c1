// The port entry: which texts are accepted on which hardware, what they
// store, and the invalid-port screen.
#include "comms/port_entry.hpp"
#include "console/screen.hpp"
#include "driver/settings.hpp"
#include "machine/config.hpp"
#include "support/dialog_run.hpp"
#include "support/fork_run.hpp"

#include <gtest/gtest.h>

#include <string>

namespace comms_test {
namespace {

// port_number starts at 5 so that any write to it shows.
tl5test::DialogOutcome enter(const tl5test::DialogHardware& hw, const std::string& keys) {
    // The seed keeps three outcomes apart in the table below: a plain name outside OS/2 leaves
    // "5", OS/2 stores "0", and an address form stores the number after its comma, as "3" for
    // 2F8H,3.
    return tl5test::run_dialog(hw, keys, enter_port, [] { settings.port_number = 5; });
}

TEST(PortEntry, TextsOnEveryKindOfHardware) {
    // The default hardware answers for COM1 and COM2 and has nothing at port 3, which the rows
    // below rely on when they accept COM2 and reject COM3 here.
    const tl5test::DialogHardware dos{};
    tl5test::DialogHardware only1;
    only1.com = {1};
    tl5test::DialogHardware mca;
    mca.micro_channel = true;
    mca.z404 = true;
    mca.com = {1, 3};
    // The copy keeps the card and loses port 3 alone, so the rejection of COM3 shows that a fitted
    // card does not stand in for the port on Micro Channel.
    tl5test::DialogHardware mca_no3 = mca;
    mca_no3.com = {1};
    tl5test::DialogHardware z404;
    z404.z404 = true;
    tl5test::DialogHardware os2;
    os2.os2 = true;
    tl5test::DialogHardware os2_busy = os2;
    os2_busy.busy = {2};

    struct Case {
        const char* what;
        const tl5test::DialogHardware& hw;
        const char* typed;     // Enter alone keeps the proposal COM1
        const char* port_name; // nullptr: rejected
        const char* port_number;
    } cases[] = {
        {"proposal COM1", dos, "", "COM1", "5"},
        {"COM2 at 2F8h", dos, "'COM2'", "COM2", "5"},
        {"lower case is upper-cased", dos, "'com2'", "COM2", "5"},
        {"COM2 absent: FFh", only1, "'COM2'", nullptr, ""},
        {"MODEM has no digit", dos, "'MODEM'", nullptr, ""},
        {"address form 2F8H,3", dos, "'2F8H,3'", "2F8H,3", "3"},
        {"address form, nothing there", only1, "'2F8H,3'", nullptr, ""},
        {"address not hexadecimal: 3F8h", only1, "'XYZH,2'", "XYZH,2", "2"},
        {"address of five digits keeps four", only1, "'103F8H,1'", "103F8H,1", "1"},
        {"address without H", dos, "'2F8,3'", nullptr, ""},
        {"address of six characters", dos, "'1002F8H,3'", nullptr, ""},
        {"Micro Channel port 3 at 3220h", mca, "'COM3'", "COM3", "5"},
        {"Micro Channel asks no Z404 card", mca_no3, "'COM3'", nullptr, ""},
        {"Z404 card as port 3", z404, "'COM3'", "COM3", "5"},
        {"port 3 without a card or UART", dos, "'COM3'", nullptr, ""},
        {"OS/2 lone digit 1", os2, "'1'", "COM1", "0"},
        {"OS/2 COM2", os2, "'COM2'", "COM2", "0"},
        {"OS/2 COM3 absent", os2, "'COM3'", nullptr, ""},
        {"OS/2 COM2 busy", os2_busy, "'COM2'", nullptr, ""},
        {"OS/2 address form", os2, "'2F8H,3'", nullptr, ""},
        {"quote", dos, "'COM1\"'", nullptr, ""},
        {"percent", dos, "'COM1%'", nullptr, ""},
        {"redirection", dos, "'COM1>NUL'", nullptr, ""},
        {"pipe", dos, "'COM1|'", nullptr, ""},
        {"ampersand", dos, "'COM1&'", nullptr, ""},
        {"caret", dos, "'COM1^'", nullptr, ""},
        {"blank", dos, "'COM 1'", nullptr, ""},
        {"colon is fine", dos, "'COM1:'", "COM1:", "5"},
        {"OS/2 unsafe text is never opened", os2, "'COM1<'", nullptr, ""},
    };
    for (const auto& c : cases) {
        // A rejected text ends at the invalid-port screen with Quit.
        const auto o = enter(c.hw, std::string(c.typed) + " Enter Enter");
        if (c.port_name != nullptr) {
            // Without a normal end there are no settings to look up and at() would throw, so a
            // failing row ends the whole test here and the later rows do not run.
            ASSERT_EQ(o.run.status, 0) << c.what << "\n" << o.run.describe();
            EXPECT_EQ(o.settings.at("port_name"), c.port_name) << c.what;
            EXPECT_EQ(o.settings.at("port_number"), c.port_number) << c.what;
            EXPECT_EQ(o.run.beeps, 0u) << c.what;
        } else {
            EXPECT_EQ(o.run.status, 255) << c.what << "\n" << o.run.describe();
            EXPECT_TRUE(o.settings.empty()) << c.what;
            EXPECT_TRUE(o.run.last_key_wait().contains("The COM port specification of "))
                << c.what << "\n"
                << o.run.describe();
        }
    }
}

// An address form carries its own port number, 3 here. The test makes sure that it is not stored
// when the probe fails and a plain name, which writes no number, is accepted afterwards.
TEST(PortEntry, RejectedAddressLeavesNoPortNumber) {
    tl5test::DialogHardware only1;
    only1.com = {1};
    // 2F8H,3 finds nothing; Enter a new name; COM1 is accepted.
    const auto o = enter(only1, "'2F8H,3' Enter Down Enter 'COM1' Enter");
    ASSERT_EQ(o.run.status, 0) << o.run.describe();
    EXPECT_EQ(o.settings.at("port_name"), "COM1");
    EXPECT_EQ(o.settings.at("port_number"), "5");
}

TEST(PortEntry, EntryScreen) {
    const auto o = enter({}, "Esc");
    const auto& s = o.run.key_wait(0);
    EXPECT_EQ(s.trimmed(3).substr(10), "Type the COM port you will use most, then press ENTER.");
    EXPECT_EQ(s.text(6, 32, 12), "┌──────────┐");
    EXPECT_EQ(s.text(7, 32, 12), "│COM1      │");
    EXPECT_EQ(s.text(8, 32, 12), "└──────────┘");
    // The field is ten cells wide, columns 33 to 42 between the box edges at 32 and 43. The cells
    // behind the four letters of COM1 need the attribute too.
    for (int col = 33; col < 43; ++col) EXPECT_EQ(s.attr(7, col), 0x0F) << col;
    EXPECT_EQ(s.text(10, 4, 1), "┌");
    EXPECT_EQ(s.text(22, 76, 1), "┘");
    std::string rule;
    // The line character takes several bytes in UTF-8, so the string(count, char) constructor
    // cannot repeat it. 71 of them plus the two edges make the 73 cells compared.
    for (int i = 0; i < 71; ++i) rule += "─";
    EXPECT_EQ(s.text(14, 4, 73), "│" + rule + "│");
    EXPECT_EQ(s.text(21, 7, 57), "Zenith Z248 with Z404 card    To use Z404 card, use COM3.");
    EXPECT_EQ(s.cursor_row, 7);
    EXPECT_EQ(s.cursor_col, 33);
    EXPECT_TRUE(s.cursor_visible);
    EXPECT_EQ(o.run.status, 255);
}

TEST(InvalidPort, Screen) {
    const auto o = enter({}, "'modem' Enter Esc");
    const auto& s = o.run.last_key_wait();
    EXPECT_EQ(s.trimmed(2).substr(5),
              "The COM port specification of MODEM is invalid. The specification");
    EXPECT_EQ(s.trimmed(11).substr(10), "   program.");
    EXPECT_EQ(s.text(16, 30, 20), "┌──────────────────┐");
    // The label and the first box row share this line: nine cells from column 21 bring the box
    // edge to column 30, and the marker sits at 31, where its attribute is checked below.
    EXPECT_EQ(s.text(17, 21, 29), "Select:  │►Quit installation│");
    EXPECT_EQ(s.text(18, 30, 20), "│ Enter a new name │");
    EXPECT_EQ(s.attr(17, 31), 0x0E);
    EXPECT_EQ(s.trimmed(21).substr(25), "Use ↑ ↓, then press ENTER");
    EXPECT_EQ(s.cursor_row, 21);
    // The hint covers 25 cells from column 25 and so ends at 49; the hidden cursor is parked two
    // columns past its last letter.
    EXPECT_EQ(s.cursor_col, 51);
    EXPECT_FALSE(s.cursor_visible);
    EXPECT_EQ(s.beeps, 1u);
    EXPECT_EQ(o.run.status, 255);
    EXPECT_NE(o.run.out.find("Thank you for using TelvoraLink/5"), std::string::npos);
}

TEST(InvalidPort, Choices) {
    struct Case {
        const char* keys; // after the rejected text
        bool new_name;    // back at the entry screen (then Esc)
        unsigned beeps;   // beeps after the invalid-port screen's own
    } cases[] = {
        {.keys = "Enter", .new_name = false, .beeps = 0},
        {.keys = "Down Enter", .new_name = true, .beeps = 0},
        {.keys = "'e' Enter", .new_name = true, .beeps = 0},
        {.keys = "'E' 'q' Enter", .new_name = false, .beeps = 0},
        {.keys = "Up Enter", .new_name = false, .beeps = 1},
        {.keys = "Down Down Enter", .new_name = true, .beeps = 1},
        {.keys = "Tab Enter", .new_name = false, .beeps = 1},
        {.keys = "Esc", .new_name = false, .beeps = 0},
    };
    for (const auto& c : cases) {
        // The added Esc leaves the entry screen in the rows that go back to it. The rows that quit
        // have ended by then.
        const auto o = enter({}, std::string("'modem' Enter ") + c.keys + " Esc");
        EXPECT_EQ(o.run.status, 255) << c.keys;
        EXPECT_NE(o.run.out.find("Thank you for using TelvoraLink/5"), std::string::npos) << c.keys;
        const auto& last = o.run.last_key_wait();
        EXPECT_EQ(last.contains("Type the COM port you will use most"), c.new_name) << c.keys;
        // The rejected text itself beeps once. For Down Down Enter that gives 1 + 1 = 2, the
        // second beep coming from Down on the bottom row.
        EXPECT_EQ(o.run.beeps, 1u + c.beeps) << c.keys;
        if (c.new_name) {
            // The rejected text is offered again, upper-cased.
            EXPECT_EQ(last.text(7, 33, 5), "MODEM") << c.keys;
        }
    }
}

} // namespace
} // namespace comms_test
