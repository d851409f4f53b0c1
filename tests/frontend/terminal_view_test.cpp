// What the terminal view puts where, drawn on a display that only keeps the
// character of every cell it is given.
#include "frontend/display.hpp"
#include "frontend/terminal_view.hpp"
#include "machine/drives/drives.hpp"
#include "machine/machine.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using frontend::TerminalView;
using namespace std::chrono_literals;

// Keeps one byte for one column, so string offsets in the tests are column numbers. Cells start as
// '?' and clear_screen leaves spaces, which tells a cell that was never drawn from one that was
// blanked.
class FakeDisplay : public frontend::Display {
  public:
    FakeDisplay(int rows, int cols) { resize(rows, cols); }
    void resize(int rows, int cols) {
        rows_ = rows;
        cols_ = cols;
        // A resize forgets the old contents, so a view that redraws too little afterwards leaves
        // question marks behind.
        lines.assign(static_cast<std::size_t>(rows),
                     std::string(static_cast<std::size_t>(cols), '?'));
    }
    int rows() const override { return rows_; }
    int cols() const override { return cols_; }
    void clear_screen() override {
        for (auto& line : lines) line.assign(line.size(), ' ');
    }
    void put_cell(int row, int col, machine::Cell cell) override {
        put(row, col, std::string(1, static_cast<char>(cell.ch)));
        // Text from put_text is not counted, so redrawing the status line would not disturb the
        // counts of screen cells.
        ++cells_put;
    }
    void put_text(int row, int col, std::string_view text, bool /*highlighted*/) override {
        put(row, col, std::string(text));
    }
    void show_cursor(int /*row*/, int /*col*/, const machine::CursorType& /*type*/) override {}
    void hide_cursor() override {}
    void set_title(const std::string& t) override { title = t; }
    void flush() override {}
    void beep() override {}

    std::vector<std::string> lines;
    std::string title;
    int cells_put = 0;

  private:
    void put(int row, int col, const std::string& text) {
        // A failed assertion returns from put alone: the test is marked as failed but runs on, and
        // the string is not touched at a bad offset.
        ASSERT_TRUE(row >= 0 && row < rows_ && col >= 0 &&
                    col + static_cast<int>(text.size()) <= cols_)
            << "outside the terminal: " << row << "," << col << " " << text;
        lines[static_cast<std::size_t>(row)].replace(static_cast<std::size_t>(col), text.size(),
                                                     text);
    }
    int rows_ = 0, cols_ = 0;
};

machine::MachineConfig two_disks_in_a(const tl5test::TempDir& dir) {
    machine::MachineConfig cfg;
    cfg.drives.push_back(machine::removable_drive(
        'A', {machine::disk(dir.mkdir("d1"), 368640), machine::disk(dir.mkdir("d2"), 368640)}));
    cfg.drives.push_back(machine::fixed_drive('C', dir.mkdir("c")));
    cfg.start_drive = 'A';
    return cfg;
}

// Marks the first column of every screen row with its own letter, 'a' for row 0 to 'y' for row 24,
// and the last cell with '#', so a shifted row or column shows in the expected strings.
class View : public testing::Test {
  protected:
    View() {
        for (int row = 0; row < machine::Screen::ROWS; ++row)
            m.screen.put(row, 0, {static_cast<std::uint8_t>('a' + row), 0x07});
        m.screen.put(machine::Screen::ROWS - 1, 79, {'#', 0x07});
    }
    // Must stay above the machine: the drives' directories are made in it, and members are
    // destroyed in reverse order, so it outlives the machine.
    tl5test::TempDir dir;
    machine::Machine m{two_disks_in_a(dir)};
    // The view is handed its time, so the tests pass t0 plus an offset and let seconds go by
    // without sleeping.
    TerminalView::Clock::time_point t0 = TerminalView::Clock::now();
};

TEST_F(View, ALargerTerminalCentresTheScreenOverTheStatusLineAndRedrawsOnlyChanges) {
    FakeDisplay d(30, 100);
    TerminalView view(d);
    view.draw(m.screen, m.drives, t0);
    // 25 rows and the status line in 30: two rows above; 10 columns each side.
    EXPECT_EQ(d.lines[1], std::string(100, ' '));
    EXPECT_EQ(d.lines[2].substr(9, 3), " a ");
    // The last screen column lands at 10 + 79 = 89, with the blank margin right after it.
    EXPECT_EQ(d.lines[26].substr(88, 3), " # ") << "the bottom right cell";
    EXPECT_EQ(d.lines[27].substr(10, 80),
              std::string(" A: disk 1 of 2   Ctrl+F4 or F12: change disk").append(35, ' '));
    EXPECT_EQ(d.title, "TelvoraLink/5 Installation - A: disk 1 of 2");

    // Counting starts after the first full draw; an unchanged screen must then cost no cell at
    // all, and one changed cell exactly one.
    d.cells_put = 0;
    view.draw(m.screen, m.drives, t0 + 1s);
    EXPECT_EQ(d.cells_put, 0);
    m.screen.put(3, 4, {'X', 0x07});
    view.draw(m.screen, m.drives, t0 + 2s);
    EXPECT_EQ(d.cells_put, 1);
    // Screen row 3, column 4 with the margins added: 2 + 3 = 5 and 10 + 4 = 14.
    EXPECT_EQ(d.lines[5][14], 'X');

    // Index -1 leaves the drive empty; both the status line and the title must follow.
    m.drives.insert('A', -1);
    view.draw(m.screen, m.drives, t0 + 3s);
    EXPECT_EQ(d.lines[27].substr(10, 10), " A: empty ");
    EXPECT_EQ(d.title, "TelvoraLink/5 Installation - A: empty");
}

// At 80 x 25 the line over the bottom row goes again, and the row under it
// comes back.
TEST_F(View, TheLineOverTheBottomRowLeavesTheRowAsItWas) {
    // 25 rows leave none for a status line, so messages have to borrow the bottom row.
    FakeDisplay d(25, 80);
    TerminalView view(d);
    view.draw(m.screen, m.drives, t0);
    const std::string bottom = d.lines[24];
    ASSERT_EQ(bottom.front(), 'y');

    // Disk indexes count from 0, so 1 is shown as disk 2 of 2.
    m.drives.insert('A', 1);
    view.disk_changed(m.drives, 'A', t0);
    view.draw(m.screen, m.drives, t0);
    EXPECT_NE(d.lines[24].find(" Drive A: now holds disk 2 of 2   (Ctrl+F4 or F12: next) "),
              std::string::npos)
        << d.lines[24];
    view.draw(m.screen, m.drives, t0 + 3s);
    EXPECT_EQ(d.lines[24], bottom);

    // Waiting at a screen that asks for a disk, the person is shown the disk
    // key after a while; any other screen keeps its bottom row.
    const struct {
        const char* text;
        bool asks;
    } screens[] = {
        {"Put the disk labeled Program Disk #2 into drive A: and", true},
        {"Insert disk with batch file", true},
        {"Do you want the OS/2 version to be installed, too?", false},
        {"Type the drive and directory", false},
        {"Put the formatted destination disk into drive B: and", false}, // not the disk keys' drive
    };
    for (const auto& c : screens) {
        // Padded to 70 columns so that each prompt wipes out the one before it; a leftover "drive
        // A:" could otherwise bring up the hint in a later case.
        const std::string text = std::string(c.text).append(70 - std::string(c.text).size(), ' ');
        for (std::size_t i = 0; i < text.size(); ++i)
            m.screen.put(5, 4 + static_cast<int>(i), {static_cast<std::uint8_t>(text[i]), 0x07});
        // The wait counts from the time given here: after 3 s (t0 + 6s) there must be no hint yet,
        // after 4 s (t0 + 7s) there must be. Each round starts again at t0 + 3s, so nothing of the
        // previous wait may carry over.
        view.key_wait_begins(t0 + 3s);
        view.draw(m.screen, m.drives, t0 + 6s);
        EXPECT_EQ(d.lines[24], bottom) << c.text;
        view.draw(m.screen, m.drives, t0 + 7s);
        EXPECT_EQ(d.lines[24].find("Ctrl+F4 or F12 changes the disk in A: (now disk 2 of 2)") !=
                      std::string::npos,
                  c.asks)
            << c.text << "\n"
            << d.lines[24];
        // Ending the wait takes the hint away at the next draw, and the row beneath must come back
        // unchanged.
        view.key_wait_ends();
        view.draw(m.screen, m.drives, t0 + 8s);
        EXPECT_EQ(d.lines[24], bottom) << c.text;
    }
}

TEST_F(View, AfterTheTooSmallNoticeAResizeDrawsEverythingAtTheNewPlace) {
    FakeDisplay d(20, 70);
    TerminalView view(d);
    ASSERT_FALSE(view.fits());
    view.show_too_small();
    EXPECT_EQ(d.lines[0].substr(0, 54), "This terminal is 70 x 20; the installer needs 80 x 25.");
    // The display changes size first, then the view is told to forget what it has drawn; the next
    // draw fills the whole terminal.
    d.resize(28, 90);
    view.redraw_all();
    ASSERT_TRUE(view.fits());
    view.draw(m.screen, m.drives, t0);
    EXPECT_EQ(d.lines[0], std::string(90, ' ')) << "nothing left of the notice";
    // 28 rows less the 26 used leave one above, and 90 columns leave 5 on each side, so 'a' sits
    // at row 1, column 5 and the status line at row 26.
    EXPECT_EQ(d.lines[1].substr(4, 2), " a");
    EXPECT_EQ(d.lines[26].substr(6, 9), "A: disk 1");
}

} // namespace
