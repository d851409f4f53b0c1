// The terminal screen: the far end's ANSI screen, how it is drawn inside the
// frame on the DOS console, the keys typed at it, the carrier it shows.
#include "ansi_screen.hpp"
#include "carrier_watch.hpp"
#include "key_input.hpp"
#include "machine/machine.hpp"
#include "terminal_view.hpp"
#include "typed_commands.hpp"

#include <gtest/gtest.h>

namespace {

using standin::AnsiScreen;

// Trailing blanks are cut so that the expected texts need no padding to the screen's width. A
// blank row gives an empty string, while blanks at the start or in the middle stay, as in "
// def".
std::string row_text(const AnsiScreen& s, int row) {
    std::string t;
    for (int c = 0; c < s.cols(); ++c) t += static_cast<char>(s.at(row, c).ch);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

// The sequences count rows and columns from 1, the screen's own positions from 0. In the cursor
// position case "\x1b[2;3H" puts x at row 1, column 2; "\x1b[H" then goes home, where y lands in
// cell 0,0 and leaves the cursor at 0,1.
TEST(AnsiScreen, FollowsTheSequencesBoardsSend) {
    struct Row {
        const char* what;
        // A std::string because the NUL case has a zero byte in its middle, where a plain C string
        // would end.
        std::string sent;
        int row, col;              // where the cursor ends
        const char* row0;          // the text of row 0
        // Cases that leave this out expect light grey on black. In the colours case blue (44)
        // gives background 1 in the high half and bold yellow (33) gives 0x0E in the low half,
        // together 0x1E.
        std::uint8_t attr0 = 0x07; // the attribute of cell 0,0
    } rows[] = {
        {"text and CR LF", "ab\r\ncd", 1, 2, "ab"},
        {"cursor position", "\x1b[2;3Hx\x1b[Hy", 0, 1, "y"},
        {"clamped moves", "\x1b[99;99H\x1b[999A\x1b[999D", 0, 0, ""},
        {"moves", "\x1b[3B\x1b[4Cz\x1b[2A\x1b[D", 1, 4, ""},
        {"clear and home", "junk\x1b[2Jq", 0, 1, "q"},
        {"erase to the end of the line", "abcdef\x1b[1;3H\x1b[K", 0, 2, "ab"},
        {"erase to the start", "abcdef\x1b[1;3H\x1b[1K", 0, 2, "   def"},
        {"colours", "\x1b[1;33;44mA\x1b[0mB", 0, 2, "AB", 0x1E},
        {"reverse", "\x1b[7mR", 0, 1, "R", 0x70},
        {"save and restore", "\x1b[5;5H\x1b[s\x1b[1;1Hx\x1b[u", 4, 4, "x"},
        {"backspace and tab", "abc\b\bX\tY", 0, 9, "aXc     Y"}, // a tab moves, erasing nothing
        {"graphics of control codes", "\x01\x02\x10\x7f", 0, 4, "\x01\x02\x10\x7f"},
        {"NUL is padding", std::string("a\0b", 3), 0, 2, "ab"},
        {"unknown and private sequences", "\x1b[?7h\x1b[=3ha\x1b[5n\x1b(Bb", 0, 2, "ab"},
        {"a sequence too long is dropped", "\x1b[" + std::string(200, '1') + "Hok", 0, 2, "ok"},
        {"a split sequence", "\x1b", 0, 0, ""},
        {"wrap at the last column", std::string(11, 'w'), 1, 1, "wwwwwwwwww"},
        {"form feed", "abc\fd", 0, 1, "d"},
    };
    for (const Row& r : rows) {
        // A new screen for each case, so no cursor, colour or half-read sequence carries over. It
        // is small enough for short strings to reach its edges: eleven w's fill the ten columns of
        // row 0 and put one on row 1, leaving the cursor at 1,1.
        AnsiScreen s(5, 10);
        s.feed(r.sent);
        EXPECT_EQ(row_text(s, 0), r.row0) << r.what;
        EXPECT_EQ(s.cursor_row(), r.row) << r.what;
        EXPECT_EQ(s.cursor_col(), r.col) << r.what;
        EXPECT_EQ(s.at(0, 0).attr, r.attr0) << r.what;
    }
}

TEST(AnsiScreen, ScrollsAtTheBottomAndAnswersTheCursorQuestion) {
    AnsiScreen s(3, 10);
    // Four lines on three rows: the last line feed pushes "1" out at the top, and the cursor ends
    // behind "4" at row 2, column 1.
    s.feed("1\r\n2\r\n3\r\n4");
    EXPECT_EQ(row_text(s, 0), "2");
    EXPECT_EQ(row_text(s, 2), "4");
    s.feed("\x1b[6n\a");
    // The answer counts from 1, so row 2, column 1 is reported as 3;2.
    EXPECT_EQ(s.answers(), "\x1b[3;2R");
    EXPECT_EQ(s.bells(), 1u);
    std::string flood;
    for (int i = 0; i < 10000; ++i) flood += "\x1b[6n";
    s.feed(flood);
    // Answering all 10000 questions with the six bytes above would pile up 60000 bytes. The bound
    // checks that the waiting answers stay limited.
    EXPECT_LE(s.answers().size(), 1100u) << "a far end that asks without end is not answered so";
}

// The view's bytes on the machine's console.
machine::Machine& console_with(const std::string& bytes) {
    // The machine must outlive the call because a reference to it is returned. The next call
    // deletes it, so a reference from an earlier call must not be used after that. On the first
    // call the pointer is null and delete does nothing.
    static machine::Machine* m = nullptr;
    delete m;
    m = new machine::Machine{machine::MachineConfig{}};
    // The cursor starts on the last row, so the view's bytes have to position it themselves;
    // output that relied on starting at the top left would miss the frame's corners.
    m->screen.cursor_row = 24;
    m->console.write(bytes.data(), bytes.size());
    return *m;
}

TEST(TerminalView, DrawsTheFarEndInsideTheFrameWhateverItSends) {
    AnsiScreen far(standin::TERMINAL_ROWS, standin::TERMINAL_COLS);
    // Everything a hostile far end might try: moves past the area, clears,
    // long lines, bells, every byte value.
    std::string hostile = "\x1b[2J\x1b[99;999Hedge\x1b[0;0H\a\a";
    for (int b = 0; b < 256; ++b) hostile += static_cast<char>(b);
    hostile += std::string(3000, 'x') + "\x1b[1;44;37mlast";
    far.feed(hostile);
    standin::TerminalView view(false, standin::Encoding::Cp437);
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds, which the status row must show as 1:02:05.
    const standin::LineState state{
        .port = "COM2", .rate = 2400, .carrier = true, .seconds_online = 3725};
    machine::Machine& m = console_with(view.draw(far, state));
    EXPECT_EQ(m.beeps, 0u) << "a bell from the far end does not ring the console";
    // The codes are the double-line box characters of code page 437: 0xBA for the sides, 0xC9 for
    // the top left corner and 0xBC for the bottom right one. The sides run one row past the far
    // end's area.
    for (int r = 1; r <= standin::TERMINAL_ROWS + 1; ++r) {
        EXPECT_EQ(m.screen.at(r, 0).ch, 0xBA) << r;
        EXPECT_EQ(m.screen.at(r, 79).ch, 0xBA) << r;
    }
    EXPECT_EQ(m.screen.at(0, 0).ch, 0xC9);
    EXPECT_EQ(m.screen.at(23, 79).ch, 0xBC);
    // The row below the frame must stay blank in the default colours, so neither the text nor the
    // colours of the far end may spill into it.
    for (int c = 0; c < 80; ++c) EXPECT_EQ(m.screen.at(24, c), (machine::Cell{' ', 0x07}));
    // The frame takes row 0 and column 0, so cell r-1,c of the far end appears at r,c+1 on the
    // console. ASSERT stops at the first wrong cell, where EXPECT could report a whole screen of
    // them.
    for (int r = 1; r <= standin::TERMINAL_ROWS; ++r)
        for (int c = 0; c < standin::TERMINAL_COLS; ++c)
            ASSERT_EQ(m.screen.at(r, c + 1),
                      (machine::Cell{far.at(r - 1, c).ch, far.at(r - 1, c).attr}))
                << r << "," << c;
    std::string status;
    for (int c = 1; c < 79; ++c) status += static_cast<char>(m.screen.at(22, c).ch);
    // rfind with position 0 tests only whether the text starts this way.
    EXPECT_EQ(status.rfind(" COM2  2400 baud  carrier, online 1:02:05", 0), 0u) << status;
    EXPECT_NE(status.find("F10 hangs up and ends"), std::string::npos) << status;
    EXPECT_EQ(m.screen.cursor_row, far.cursor_row() + 1);
    EXPECT_EQ(m.screen.cursor_col, far.cursor_col() + 1);
}

// One view serves all the draws, because what a draw returns depends on what the same view drew
// before.
TEST(TerminalView, RedrawsOnlyWhatChanged) {
    AnsiScreen far(standin::TERMINAL_ROWS, standin::TERMINAL_COLS);
    standin::TerminalView view(true, standin::Encoding::Cp437);
    standin::LineState state{.port = "COM2", .rate = 9600};
    const std::string first = view.draw(far, state);
    EXPECT_NE(first.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(view.draw(far, state), "") << "nothing changed";
    far.feed("\x1b[5;1Hhi");
    const std::string second = view.draw(far, state);
    EXPECT_NE(second.find("\x1b[6;1H"), std::string::npos) << "row 5 of the area, row 6 on screen";
    EXPECT_EQ(second.find("\x1b[2;1H"), std::string::npos) << "no other row";
    state.carrier = true;
    EXPECT_NE(view.draw(far, state).find("\x1b[23;1H"), std::string::npos) << "the status row";
    state.line_down = true;
    EXPECT_NE(standin::status_text(state).find("line down"), std::string::npos);
}

TEST(KeyInput, MachineKeysAndTerminalBytes) {
    standin::KeyInput machine_keys(true);
    EXPECT_EQ(machine_keys.take("ATDT1\r").to_line, "ATDT1\r");
    // In machine keys a zero byte announces a scan code: 0x48 is the up arrow and 0x4B the left
    // arrow, sent on as the ANSI sequences for these keys. The lengths are given because the
    // strings contain zeros.
    EXPECT_EQ(machine_keys.take(std::string("\0\x48\0\x4B", 4)).to_line, "\x1b[A\x1b[D");
    EXPECT_EQ(machine_keys.take(std::string("\0\x3B", 2)).to_line, "") << "F1 has no use here";
    EXPECT_EQ(machine_keys.take(std::string("\0", 1)).to_line, "");
    // The zero taken just before is still pending, so 0x44 is read as a scan code and not as the
    // letter D. What follows F10 in the same read is not sent to the line.
    const standin::KeyAction f10 = machine_keys.take(std::string("\x44rest", 5));
    EXPECT_TRUE(f10.hang_up) << "F10, its scan code in the next read";
    EXPECT_EQ(f10.to_line, "");

    standin::KeyInput terminal(false);
    EXPECT_EQ(terminal.take("\x1b[A").to_line, "\x1b[A");
    // F10 is "\x1b[21~" on common terminals. "\x1b[2" may be its beginning, so it is held back
    // until the next read decides.
    EXPECT_EQ(terminal.take("ab\x1b[2").to_line, "ab") << "maybe the start of F10";
    const standin::KeyAction split = terminal.take("1~");
    EXPECT_TRUE(split.hang_up);
    EXPECT_EQ(terminal.take("\x1b").to_line, "");
    EXPECT_EQ(terminal.flush(), "\x1b") << "a lone Esc goes out when nothing follows";
}

TEST(CarrierWatch, FollowsTheResultCodesAndTheOnlineTime) {
    standin::CarrierWatch w;
    // The time is passed in with each call, so 61 seconds online can be checked without waiting.
    const auto t = standin::CarrierWatch::Clock::now();
    // The result code is cut in two by the reads. The watch has to keep "CONN" and may report a
    // carrier only once the rest of the line has come.
    w.from_line("ATDT1\r\r\nCONN", t);
    EXPECT_FALSE(w.carrier());
    w.from_line("ECT 2400\r\n", t);
    EXPECT_TRUE(w.carrier());
    EXPECT_EQ(w.seconds_online(t + std::chrono::seconds(61)), 61);
    // The words count only as a line of their own; inside a longer line they are text from the far
    // end.
    w.from_line("the board says NO CARRIER in a sentence\r\n", t);
    EXPECT_TRUE(w.carrier());
    w.from_line("\r\nNO CARRIER\r\n", t);
    EXPECT_FALSE(w.carrier());
    EXPECT_EQ(w.seconds_online(t), 0);
}

TEST(TypedCommands, FindsCommandLinesAsAModemDoes) {
    standin::TypedCommands typed;
    // No carriage return has come yet, so "AT" is kept and the next call completes it to "ATH".
    EXPECT_EQ(typed.take("hello+++AT"), std::vector<std::string>{});
    EXPECT_EQ(typed.take("H\r"), std::vector<std::string>{"ATH"}) << "after what came before";
    // The backspace removes the 9, and the prefix is given in capitals while the rest stays as
    // typed. "A/" counts without a carriage return. In "xAAT" the second A begins the command.
    EXPECT_EQ(typed.take("atx9\b4\rA/xAAT\r"), (std::vector<std::string>{"ATx4", "A/", "AT"}));
}

TEST(CarrierWatch, KnowsWhenTypedCommandsGoToTheModem) {
    standin::CarrierWatch w;
    const auto t = standin::CarrierWatch::Clock::now();
    w.from_line("\r\nCONNECT 2400\r\n", t);
    EXPECT_FALSE(w.commands_to_modem()) << "online: typing goes to the far end";
    w.command_sent("ATH");
    w.from_line("\r\nOK\r\n", t);
    EXPECT_TRUE(w.carrier()) << "an ATH typed online was data, and this OK the far end's";
    w.from_line("hello+++\r\nOK\r\n", t);
    EXPECT_TRUE(w.commands_to_modem()) << "the escape's OK";
    EXPECT_TRUE(w.carrier());
    w.command_sent("ATS0=1H1");
    w.from_line("\r\nOK\r\n", t);
    EXPECT_TRUE(w.carrier()) << "H1 keeps the line";
    // Kept so that the check below can show that one OK adds exactly one result.
    const unsigned results = w.results();
    // Lower case and a blank inside the command must not hide the hang-up. The carrier goes with
    // the OK that answers it.
    w.command_sent("at h");
    w.from_line("\r\nOK\r\n", t);
    EXPECT_FALSE(w.carrier()) << "the OK of a hang-up";
    EXPECT_EQ(w.results(), results + 1);
    w.from_line("\r\nCONNECT 9600\r\n", t);
    w.command_sent("ATDT5551234"); // H in a dial string is no hang-up
    EXPECT_TRUE(w.carrier());
}

} // namespace
