// The stand-in's screen, laid out and then drawn on the emulated console.
#include "machine/machine.hpp"
#include "notice_after.hpp"
#include "settings_summary.hpp"
#include "summary_screen.hpp"

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

namespace {

using standin::FRAME_BOTTOM;
using standin::SCREEN_COLS;

standin::PortSettings settings(std::string modem, std::string colours = "mono") {
    standin::PortSettings s;
    s.port = "COM2";
    s.modem = std::move(modem);
    s.baud_rate = 2400;
    s.colours = std::move(colours);
    return s;
}

// Every row is the frame's width, and every inner row starts and ends on the border.
void expect_framed(const std::vector<std::string>& rows, int bottom = FRAME_BOTTOM) {
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(bottom + 1));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        ASSERT_EQ(rows[r].size(), static_cast<std::size_t>(SCREEN_COLS)) << r;
        if (r == 0 || r + 1 == rows.size()) continue;
        EXPECT_TRUE(rows[r].front() == '\xBA' || rows[r].front() == '\xC7') << r;
        EXPECT_TRUE(rows[r].back() == '\xBA' || rows[r].back() == '\xB6') << r;
    }
    EXPECT_EQ(rows.front().front(), '\xC9');
    EXPECT_EQ(rows.back().back(), '\xBC');
}

std::string all_text(const std::vector<std::string>& rows) {
    std::string text;
    for (const auto& r : rows) text += r + "\n";
    return text;
}

TEST(StandinScreen, ShowsTheSettingsAndTheSetUpInsideTheFrame) {
    const auto rows = standin::layout_rows(
        standin::summary_screen("COM2", settings("Hayes Smartmodem 2400"), true));
    expect_framed(rows);
    const std::string text = all_text(rows);
    for (const char* shown : {"Settings file ins_$$$", "Hayes Smartmodem 2400", "2400", "tone",
                              "monochrome", "setport COM2", "Press any key"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown;
}

TEST(StandinScreen, LongValuesWrapAndTooManyLinesAreCut) {
    standin::SummaryScreen screen =
        standin::summary_screen("COM2", settings(std::string(150, 'M') + " and more words"), false);
    auto rows = standin::layout_rows(screen);
    expect_framed(rows);
    EXPECT_NE(all_text(rows).find("and more words"), std::string::npos);
    EXPECT_EQ(all_text(rows).find("Press any key"), std::string::npos) << "no wait, no prompt";

    screen.sections.push_back({"Many", std::vector<standin::ScreenLine>(40, {"Line", "x"})});
    rows = standin::layout_rows(screen);
    expect_framed(rows);
    EXPECT_NE(rows[FRAME_BOTTOM - 3].find("..."), std::string::npos) << rows[FRAME_BOTTOM - 3];
}

TEST(StandinScreen, ControlCharactersFromTheFileDoNotReachTheConsole) {
    const auto rows = standin::layout_rows(
        standin::summary_screen("COM2", settings("Evil\x1b[2J\a modem"), false));
    const std::string text = all_text(rows);
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    EXPECT_NE(text.find("Evil?[2J? modem"), std::string::npos);
}

// Drawn on the emulated console: the screen is exactly the laid-out rows,
// nothing scrolled or wrapped, in the frame's and the text's colours.
TEST(StandinScreen, DrawsOnTheDosConsoleExactlyAsLaidOut) {
    for (const char* colours : {"mono", "14,11,15,5,0,11,14,0,11,14,7"}) {
        const auto screen =
            standin::summary_screen("COM2", settings("Hayes Smartmodem 2400", colours), true);
        machine::Machine m{machine::MachineConfig{}};
        m.screen.cursor_row = 24; // where the batch file's echo left it
        const std::string bytes = standin::draw(screen, standin::Encoding::Cp437);
        m.console.write(bytes.data(), bytes.size());
        const auto rows = standin::layout_rows(screen);
        for (int r = 0; r <= FRAME_BOTTOM; ++r)
            for (int c = 0; c < SCREEN_COLS; ++c)
                ASSERT_EQ(m.screen.at(r, c).ch, static_cast<std::uint8_t>(rows[r][c]))
                    << r << "," << c;
        for (int c = 0; c < SCREEN_COLS; ++c)
            EXPECT_EQ(m.screen.at(24, c), (machine::Cell{' ', 0x07}));
        EXPECT_EQ(m.screen.cursor_row, 24);
        EXPECT_EQ(m.screen.cursor_col, 0);
        const bool mono = std::string(colours) == "mono";
        EXPECT_EQ(m.screen.at(0, 0).attr, mono ? 0x0F : 0x1B) << colours;
        EXPECT_EQ(m.screen.at(2, 5).attr, mono ? 0x07 : 0x1F) << colours;
    }
}

// The modem notice that the batch file types after the stand-in ends finds
// room under the frame: the frame stays where it was drawn.
TEST(StandinScreen, KeepsRoomForTheNoticeTypedAfterIt) {
    const std::string notice =
        "\r\nPlease refer to Appendix A of your TelvoraLink/5 documentation\r\n"
        "for specific information on your Hayes Smartmodem 1200\r\n";
    auto screen = standin::summary_screen("COM2", settings("Hayes Smartmodem 1200"), false);
    screen.rows_after = standin::rows_typed(notice, SCREEN_COLS);
    ASSERT_EQ(screen.rows_after, 3);
    const auto rows = standin::layout_rows(screen);
    expect_framed(rows, FRAME_BOTTOM - 3);

    machine::Machine m{machine::MachineConfig{}};
    m.screen.cursor_row = 24;
    const std::string bytes = standin::draw(screen, standin::Encoding::Cp437) + notice;
    m.console.write(bytes.data(), bytes.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        EXPECT_EQ(m.screen.at(static_cast<int>(r), 0).ch, static_cast<std::uint8_t>(rows[r][0]))
            << r;
    EXPECT_EQ(m.screen.at(22, 0).ch, 'P');
    EXPECT_EQ(m.screen.at(23, 0).ch, 'f');
    EXPECT_EQ(m.screen.cursor_row, 24);

    // However much follows, the frame keeps its smallest height.
    screen.rows_after = 100;
    expect_framed(standin::layout_rows(screen), standin::FRAME_MIN_ROWS - 1);
}

TEST(StandinScreen, CountsTheRowsTypedTextTakes) {
    const struct {
        std::string text;
        int rows;
    } cases[] = {
        {"", 0},
        {"no line end", 0},
        {"a\r\nb\r\n", 2},
        {"\n", 1},
        {std::string(79, 'x'), 0},
        {std::string(80, 'x'), 1},            // the wrap at the last column
        {std::string(80, 'x') + "\r\n", 2},   // and the line end after it
        {std::string(72, 'x') + "\tx", 1},    // a tab to the last stop wraps
        {std::string(79, 'x') + "\b\bxx", 0}, // back over the line
        {std::string(200, 'x') + "\r\n", 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(standin::rows_typed(c.text, SCREEN_COLS), c.rows) << c.text.size();
}

TEST(StandinScreen, FindsTheNoticeInAnyCase) {
    tl5test::TempDir dir;
    EXPECT_EQ(standin::notice_after(dir.path()), "");
    dir.write("TL5MDM.MSG", "\r\nnotice\r\n");
    EXPECT_EQ(standin::notice_after(dir.path()), "\r\nnotice\r\n");
    // A huge one is read as far as it could matter: it overfills the screen.
    dir.write("TL5MDM.MSG", std::string(100'000, '\n'));
    EXPECT_GT(standin::rows_typed(standin::notice_after(dir.path()), SCREEN_COLS), 25);
    // TYPE stops at Ctrl+Z: what a DOS editor padded the file with is not shown.
    dir.write("TL5MDM.MSG", "notice\r\n\x1a" + std::string(200, '\x1a'));
    EXPECT_EQ(standin::notice_after(dir.path()), "notice\r\n");
}

TEST(StandinScreen, UsesUtf8FrameCharactersOnATerminal) {
    const std::string bytes = standin::draw(
        standin::summary_screen("COM2", settings("Hayes"), false), standin::Encoding::Utf8);
    EXPECT_NE(bytes.find("\u2554\u2550"), std::string::npos);
    for (const char c : bytes) EXPECT_NE(static_cast<unsigned char>(c), 0xBA);
}

} // namespace
