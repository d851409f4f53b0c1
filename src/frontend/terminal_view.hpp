// What the terminal shows of a machine: its 80 x 25 screen centred and
// drawn again where it changed; under it, where the terminal has the row, a
// status line with the disks in the drives; at 80 x 25 a line over the
// bottom row instead, for a moment after a disk change or while the person
// waits at a disk prompt; the disks in the window title; a notice while the
// terminal is too small.
#pragma once

#include "frontend/display.hpp"
#include "machine/screen.hpp"

#include <chrono>
#include <cstdint>
#include <string>

namespace machine {
class Drives;
}

namespace frontend {

class TerminalView {
  public:
    using Clock = std::chrono::steady_clock;

    explicit TerminalView(Display& display);

    // The terminal has room for the screen.
    bool fits() const;
    // Draws what changed since the last draw.
    void draw(const machine::Screen& screen, const machine::Drives& drives, Clock::time_point now);
    // Instead of the screen, while the terminal is too small for it.
    void show_too_small();
    // The terminal was resized: the next draw draws everything.
    void redraw_all();
    // The person waits for a key from `now` (the disk key is shown after a
    // while), or no longer.
    void key_wait_begins(Clock::time_point now);
    void key_wait_ends() { waiting_ = false; }
    // A disk key changed the disk in `drive`.
    void disk_changed(const machine::Drives& drives, char drive, Clock::time_point now);

    const machine::Screen& shown() const { return shown_; }

  private:
    void layout();
    void draw_status(const machine::Drives& drives);
    std::string overlay_text(const machine::Screen& s, const machine::Drives& drives,
                             Clock::time_point now) const;

    Display& display_;
    machine::Screen shown_; // what the terminal shows
    bool full_redraw_ = true;
    bool too_small_shown_ = false;
    std::uint64_t drawn_version_ = ~std::uint64_t{0};
    int cursor_row_ = -1, cursor_col_ = -1;
    machine::CursorType cursor_type_;
    int origin_row_ = 0, origin_col_ = 0; // where the 80 x 25 screen starts
    bool status_row_ = false;             // a status line fits under it
    std::string status_shown_;
    // The line over the bottom row at 80 x 25.
    std::string notice_;
    Clock::time_point notice_until_{};
    Clock::time_point waiting_since_{};
    bool waiting_ = false;
    std::string overlay_shown_;
};

// The screen as UTF-8 lines down to its last text, without trailing blanks:
// what stays on the terminal after the run.
std::string screen_text(const machine::Screen& screen);

} // namespace frontend
