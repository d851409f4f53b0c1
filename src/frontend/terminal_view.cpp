#include "frontend/terminal_view.hpp"

#include "frontend/cp437.hpp"
#include "frontend/disk_keys.hpp"
#include "machine/drives/drives.hpp"

#include <string_view>

namespace frontend {

namespace {

using machine::Screen;
using namespace std::chrono_literals;

constexpr std::string_view DISK_KEY = "Ctrl+F4 or F12";
constexpr auto NOTICE_TIME = 3s; // a disk change shown over the bottom row
constexpr auto HINT_AFTER = 4s;  // waiting this long shows the disk key there
constexpr int BOTTOM_ROW = Screen::ROWS - 1;
constexpr const char* TITLE = "TelvoraLink/5 Installation";

bool blank_row(const Screen& s, int row) {
    for (int col = 0; col < Screen::COLS; ++col)
        if (s.at(row, col).ch != ' ' && s.at(row, col).ch != 0) return false;
    return true;
}

// The screen asks for a disk in the drive: it names the drive ("into drive
// A:") and a disk, or it is the command processor's "Insert disk".
bool asks_for_disk(const Screen& s, char drive) {
    std::string text;
    text.reserve(std::size_t{Screen::ROWS} * (Screen::COLS + 1));
    for (int row = 0; row < Screen::ROWS; ++row) {
        for (int col = 0; col < Screen::COLS; ++col) {
            const std::uint8_t ch = s.at(row, col).ch;
            text +=
                ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : static_cast<char>(ch);
        }
        text += '\n';
    }
    const char lower = static_cast<char>(drive - 'A' + 'a');
    return text.find("insert disk") != std::string::npos ||
           (text.find(std::string("drive ") + lower + ':') != std::string::npos &&
            text.find("disk") != std::string::npos);
}

// The window title names the disks in the drives.
std::string title(const machine::Drives& drives) {
    const std::string disks = drives.status_line();
    return disks.empty() ? TITLE : std::string(TITLE) + " - " + disks;
}

} // namespace

TerminalView::TerminalView(Display& display) : display_(display) {}

bool TerminalView::fits() const {
    return display_.rows() >= Screen::ROWS && display_.cols() >= Screen::COLS;
}

void TerminalView::redraw_all() {
    full_redraw_ = true;
    too_small_shown_ = false;
}

void TerminalView::key_wait_begins(Clock::time_point now) {
    waiting_ = true;
    waiting_since_ = now;
}

void TerminalView::disk_changed(const machine::Drives& drives, char drive, Clock::time_point now) {
    const std::string holds = drive_holds(drives, drive);
    notice_ = " Drive " + std::string(1, drive) + ": " +
              (holds == "empty" ? "now empty" : "now holds " + holds) + "   (" +
              std::string(DISK_KEY) + ": next) ";
    notice_until_ = now + NOTICE_TIME;
    waiting_since_ = now;
}

void TerminalView::show_too_small() {
    if (too_small_shown_) return;
    too_small_shown_ = true;
    full_redraw_ = true;
    display_.clear_screen();
    display_.hide_cursor();
    display_.put_text(0, 0,
                      "This terminal is " + std::to_string(display_.cols()) + " x " +
                          std::to_string(display_.rows()) + "; the installer needs 80 x 25.",
                      false);
    display_.put_text(1, 0, "Make it at least 80 columns wide and 25 lines high (26 lines", false);
    display_.put_text(2, 0, "show the disks in the drives) to go on, or press Esc to quit.", false);
    display_.flush();
}

// The screen centred; the status line under it where there is a row for it.
void TerminalView::layout() {
    status_row_ = display_.rows() > Screen::ROWS;
    origin_row_ = (display_.rows() - Screen::ROWS - (status_row_ ? 1 : 0)) / 2;
    origin_col_ = (display_.cols() - Screen::COLS) / 2;
}

void TerminalView::draw(const Screen& s, const machine::Drives& drives, Clock::time_point now) {
    if (full_redraw_) layout();
    const std::string overlay = overlay_text(s, drives, now);
    if (overlay != overlay_shown_) full_redraw_ = true; // the row under it comes back
    const bool cursor_moved = s.cursor_row != cursor_row_ || s.cursor_col != cursor_col_ ||
                              !(s.cursor_type == cursor_type_);
    const bool status_changed = status_row_ && drives.status_line() != status_shown_;
    if (s.version() == drawn_version_ && !full_redraw_ && !cursor_moved && !status_changed) return;
    if (full_redraw_) display_.clear_screen();
    for (int row = 0; row < Screen::ROWS; ++row)
        for (int col = 0; col < Screen::COLS; ++col) {
            const machine::Cell cell = s.at(row, col);
            if (full_redraw_ || !(cell == shown_.at(row, col))) {
                display_.put_cell(origin_row_ + row, origin_col_ + col, cell);
                shown_.at(row, col) = cell;
            }
        }
    shown_.cursor_row = s.cursor_row;
    shown_.cursor_col = s.cursor_col;
    if (status_row_ && (status_changed || full_redraw_)) draw_status(drives);
    overlay_shown_ = overlay;
    if (!overlay.empty())
        display_.put_text(origin_row_ + BOTTOM_ROW,
                          origin_col_ + (Screen::COLS - static_cast<int>(overlay.size())) / 2,
                          overlay, true);
    drawn_version_ = s.version();
    full_redraw_ = false;
    too_small_shown_ = false;
    cursor_row_ = s.cursor_row;
    cursor_col_ = s.cursor_col;
    cursor_type_ = s.cursor_type;
    if (Screen::inside(s.cursor_row, s.cursor_col))
        display_.show_cursor(origin_row_ + s.cursor_row, origin_col_ + s.cursor_col, s.cursor_type);
    else
        display_.hide_cursor();
    display_.set_title(title(drives));
    display_.flush();
}

void TerminalView::draw_status(const machine::Drives& drives) {
    status_shown_ = drives.status_line();
    std::string text = " " + status_shown_;
    if (disk_drive(drives) != 0) text += "   " + std::string(DISK_KEY) + ": change disk";
    text.resize(Screen::COLS, ' ');
    display_.put_text(origin_row_ + Screen::ROWS, origin_col_, text, true);
}

// Over the bottom frame row, centred: only at 80 x 25, where there is no
// status line. A disk change shows for a moment; while the person waits at
// a screen that asks for a disk and the drive has more than one, the key
// that changes it (elsewhere the row says how to cancel, and stays).
std::string TerminalView::overlay_text(const Screen& s, const machine::Drives& drives,
                                       Clock::time_point now) const {
    if (status_row_) return {};
    if (!notice_.empty() && now < notice_until_) return notice_;
    const char drive = disk_drive(drives);
    if (waiting_ && drive != 0 && drives.disk_count(drive) > 1 &&
        now - waiting_since_ >= HINT_AFTER && asks_for_disk(s, drive))
        return " " + std::string(DISK_KEY) + " changes the disk in " + drive + ": (now " +
               drive_holds(drives, drive) + ") ";
    return {};
}

std::string screen_text(const Screen& screen) {
    int last = Screen::ROWS - 1;
    while (last > 0 && blank_row(screen, last)) --last;
    std::string out;
    for (int row = 0; row <= last; ++row) {
        std::string line;
        for (int col = 0; col < Screen::COLS; ++col)
            append_utf8(line, cp437_to_unicode(screen.at(row, col).ch));
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + '\n';
    }
    return out;
}

} // namespace frontend
