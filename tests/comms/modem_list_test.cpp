// The scrolling modem list: pages, the marker, the "more:" indicator and the
// keys that beep at the ends of the list.
#include "comms/modem_catalogue.hpp"
#include "comms/modem_chooser.hpp"
#include "console/screen.hpp"
#include "driver/settings.hpp"
#include "machine/config.hpp"
#include "support/dialog_run.hpp"
#include "support/fork_run.hpp"

#include <gtest/gtest.h>

#include <string>

namespace comms_test {
namespace {

// Drives choose_modem with scripted keys and checks the list on the screens captured while it
// waits for a key. Key wait 0 is the first screen and key wait n the screen after n keys, which is
// how the tests pick the moment to look at. expect_page compares a whole page with
// modem_catalogue, so the tests state only the top record, the marker row and the scroll hint.
// Apart from one test that takes a record with Enter, the runs end with Esc, which ends the
// program.
constexpr char MARKER[] = "\u25BA";

// The list shown from record top with the marker on row marker_row.
struct Page {
    // Index in modem_catalogue of the record on screen row 5. It runs from 0 to 47, where the last
    // page ends with record 47 + 14 = 61.
    int top;
    // Screen row, not list row: 5 to 19. The marked record is top + marker_row - 5.
    int marker_row;
    // Exactly nine columns, trailing blanks included. A lone arrow takes the first place whichever
    // way it points.
    const char* more; // the scroll hint below the list
};

// Checks every row of the page, not just the marked one, so a marker left behind on an old row or
// a name that did not scroll is caught. top + MODEM_PAGE must not pass the end of the catalogue.
void expect_page(const tl5test::ScreenShot& s, const Page& page, const std::string& where) {
    const auto [top, marker_row, more] = page;
    for (int i = 0; i < MODEM_PAGE; ++i) {
        std::string name = modem_catalogue[top + i].name;
        // Padding to the full 35 columns makes leftovers of a longer name, drawn before scrolling,
        // count as a difference.
        name.resize(35, ' ');
        EXPECT_EQ(s.text(5 + i, 23, 35), name) << where << ", list row " << i;
        EXPECT_EQ(s.text(5 + i, 22, 1), 5 + i == marker_row ? MARKER : " ")
            << where << ", marker column on row " << 5 + i;
    }
    EXPECT_EQ(s.text(20, 60, 9), more) << where;
}

// Needed for line-drawing characters, which take several bytes in UTF-8 and so cannot be repeated
// with the count constructor of std::string.
std::string repeat(const std::string& text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
}

// Leaves a blank after each key name, so that further keys can be appended directly: "Down" twice
// gives "Down Down ".
std::string keys_times(const char* key, int n) {
    return repeat(std::string(key) + " ", n);
}

// Checks the fixed parts of the screen: title, frame, prompt and hidden cursor. The frame spans
// columns 21 to 58, one corner, 36 line characters and another corner, which gives the 38 columns
// read on row 4.
TEST(ModemList, FirstScreen) {
    const auto o = tl5test::run_dialog({}, "Esc", choose_modem);
    const auto& s = o.run.key_wait(0);
    EXPECT_EQ(s.trimmed(2).substr(10),
              "Select the modem or communications device you will be using:");
    EXPECT_EQ(s.attr(2, 10), 0x0B);
    EXPECT_EQ(s.text(4, 21, 38), "┌" + repeat("─", 36) + "┐");
    EXPECT_EQ(s.text(20, 21, 1), "└");
    EXPECT_EQ(s.text(20, 58, 1), "┘");
    for (int row = 5; row <= 19; ++row) {
        EXPECT_EQ(s.text(row, 21, 1), "│");
        EXPECT_EQ(s.text(row, 58, 1), "│");
    }
    EXPECT_EQ(s.text(22, 22, 35), "Use ↑ ↓ PgUp PgDn, then press ENTER");
    EXPECT_EQ(s.attr(22, 22), 0x0F);
    EXPECT_EQ(s.cursor_row, 22);
    EXPECT_EQ(s.cursor_col, 58);
    EXPECT_FALSE(s.cursor_visible);
    expect_page(s, {.top = 0, .marker_row = 5, .more = "more: ↓  "}, "first screen");
    EXPECT_EQ(s.attr(5, 23), 0x0F);
    EXPECT_EQ(s.attr(5, 22), 0x0E);
    EXPECT_EQ(s.attr(20, 60), 0x0E);
    EXPECT_EQ(o.run.status, 255);
    EXPECT_NE(o.run.out.find("Thank you for using TelvoraLink/5"), std::string::npos);
    // Esc ends the program inside the dialog, so no settings are reported.
    EXPECT_TRUE(o.settings.empty());
}

TEST(ModemList, FifteenthDownScrolls) {
    // The marker starts on row 5, so 14 Down bring it to row 19, the last list row. The next one
    // moves the page instead: top becomes 1 and the marker stays.
    const auto o = tl5test::run_dialog({}, keys_times("Down", 15) + "Esc", choose_modem);
    expect_page(o.run.key_wait(14), {.top = 0, .marker_row = 19, .more = "more: ↓  "},
                "after 14 Down");
    expect_page(o.run.key_wait(15), {.top = 1, .marker_row = 19, .more = "more: ↓ ↑"},
                "after 15 Down");
    EXPECT_EQ(o.run.beeps, 0u);
}

TEST(ModemList, UpFromTheFirstRowOfAPageScrollsBack) {
    // After 15 Down the page starts at record 1 with the marker on row 19. Fourteen Up reach row 5
    // at key wait 15 + 14 = 29, and one more scrolls back to record 0.
    const auto o = tl5test::run_dialog({}, keys_times("Down", 15) + keys_times("Up", 15) + "Esc",
                                       choose_modem);
    expect_page(o.run.key_wait(29), {.top = 1, .marker_row = 5, .more = "more: ↓ ↑"},
                "after 14 Up");
    expect_page(o.run.key_wait(30), {.top = 0, .marker_row = 5, .more = "more: ↓  "},
                "after 15 Up");
    EXPECT_EQ(o.run.beeps, 0u);
}

TEST(ModemList, PageDownFourTimesThenPageUpFourTimes) {
    const auto o = tl5test::run_dialog({}, keys_times("PgDn", 4) + keys_times("PgUp", 4) + "Esc",
                                       choose_modem);
    // A full page step keeps the marker row. A step cut short puts the marker on the end of the
    // list: 45 + 15 would pass the last page, so top becomes 47 and the marker goes to row 19; 2 -
    // 15 becomes 0 and row 5.
    const Page pages[] = {
        {.top = 15, .marker_row = 5, .more = "more: ↓ ↑"},
        {.top = 30, .marker_row = 5, .more = "more: ↓ ↑"},
        {.top = 45, .marker_row = 5, .more = "more: ↓ ↑"},
        {.top = 47, .marker_row = 19, .more = "more: ↑  "},
        {.top = 32, .marker_row = 19, .more = "more: ↓ ↑"},
        {.top = 17, .marker_row = 19, .more = "more: ↓ ↑"},
        {.top = 2, .marker_row = 19, .more = "more: ↓ ↑"},
        {.top = 0, .marker_row = 5, .more = "more: ↓  "},
    };
    for (int k = 0; k < 8; ++k)
        expect_page(o.run.key_wait(k + 1), pages[k], "after key " + std::to_string(k + 1));
    EXPECT_EQ(o.run.beeps, 0u);
}

TEST(ModemList, HomeAndEndStayOnThePage) {
    // Down 3, End: record 14 on row 19; Home: record 0 again; PgDn, Down: 16
    // on row 6; Home: 15 on row 5; Home again: nothing, no beep.
    const auto o =
        tl5test::run_dialog({}, "Down Down Down End Home PgDn Down Home Home Enter", choose_modem);
    expect_page(o.run.key_wait(4), {.top = 0, .marker_row = 19, .more = "more: ↓  "}, "End");
    expect_page(o.run.key_wait(5), {.top = 0, .marker_row = 5, .more = "more: ↓  "}, "Home");
    expect_page(o.run.key_wait(7), {.top = 15, .marker_row = 6, .more = "more: ↓ ↑"}, "PgDn Down");
    expect_page(o.run.key_wait(8), {.top = 15, .marker_row = 5, .more = "more: ↓ ↑"}, "Home");
    expect_page(o.run.key_wait(9), {.top = 15, .marker_row = 5, .more = "more: ↓ ↑"}, "Home again");
    // Home on the first row of a later page is silent, unlike Home on record 0, which beeps in the
    // test below.
    EXPECT_EQ(o.run.key_wait(9).beeps, 0u);
    // Enter takes record 15: its dialing method question follows.
    EXPECT_TRUE(o.run.key_wait(10).contains("Select the dialing method you want to use:"));
}

// A key beeps when it cannot move at an end of the list or has no meaning there. End pressed twice
// on the first page stays silent, because records follow below.
TEST(ModemList, BeepsAtBothEndsAndForOtherKeys) {
    struct Case {
        const char* keys;
        unsigned beeps;
        int top;
        int marker_row;
    } cases[] = {
        {.keys = "Up", .beeps = 1, .top = 0, .marker_row = 5},
        {.keys = "Home", .beeps = 1, .top = 0, .marker_row = 5},
        {.keys = "PgUp", .beeps = 1, .top = 0, .marker_row = 5},
        {.keys = "Tab", .beeps = 1, .top = 0, .marker_row = 5},
        {.keys = "'x'", .beeps = 1, .top = 0, .marker_row = 5},
        {.keys = "Left Right", .beeps = 2, .top = 0, .marker_row = 5},
        {.keys = "PgDn PgDn PgDn PgDn Down", .beeps = 1, .top = 47, .marker_row = 19},
        {.keys = "PgDn PgDn PgDn PgDn End", .beeps = 1, .top = 47, .marker_row = 19},
        {.keys = "PgDn PgDn PgDn PgDn PgDn", .beeps = 1, .top = 47, .marker_row = 19},
        {.keys = "End End Down", .beeps = 0, .top = 1, .marker_row = 19},
        {.keys = "PgDn PgDn PgDn PgDn Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up",
         .beeps = 0,
         .top = 46,
         .marker_row = 5},
    };
    for (const auto& c : cases) {
        const auto o = tl5test::run_dialog({}, std::string(c.keys) + " Esc", choose_modem);
        // The last key wait is the one that Esc answers, so its count covers all keys of the case
        // and nothing after them.
        const auto& s = o.run.last_key_wait();
        EXPECT_EQ(s.beeps, c.beeps) << c.keys;
        // The hint follows from top alone: only down on the first page, only up at 47, both
        // between.
        const char* more = c.top == 47 ? "more: ↑  " : c.top == 0 ? "more: ↓  " : "more: ↓ ↑";
        expect_page(s, {.top = c.top, .marker_row = c.marker_row, .more = more}, c.keys);
    }
}

} // namespace
} // namespace comms_test
