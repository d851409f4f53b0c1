// The terminal front end: the screen drawn with curses in code page 437
// glyphs and 16 colours, centred, redrawn where it changed; keys decoded
// from the terminal's bytes; Ctrl+F4 (or F12) changes the disk, shown on a
// status line under the screen where the terminal has the room, else for a
// moment over the bottom row, and in the terminal's title; the terminal is
// restored on every way out with the final screen left on it.
#pragma once

#include "frontend/byte_source.hpp"
#include "frontend/key_script_player.hpp"
#include "frontend/screen_log.hpp"
#include "frontend/terminal_caps.hpp"
#include "frontend/terminal_keys.hpp"
#include "frontend/terminal_style.hpp"
#include "machine/frontend.hpp"
#include "machine/screen.hpp"

#include <chrono>
#include <cstdio>
#include <string>
#include <termios.h>
#include <vector>

namespace frontend {

class TerminalFrontEnd : public machine::FrontEnd {
  public:
    // Takes over the terminal on stdin, drawing on stdout or, when stdout is
    // no terminal, on /dev/tty; the script's keys are typed before the
    // user's. mono_display: the emulated display is a monochrome one (a
    // colour one is drawn without colours under NO_COLOR or on a terminal
    // without them). Throws KeyScriptError for a script that these drives
    // cannot play (before the terminal is taken), std::runtime_error when
    // the terminal cannot be used.
    TerminalFrontEnd(std::vector<ScriptItem> script, const machine::Drives& drives, ScreenLog* log,
                     bool mono_display);
    ~TerminalFrontEnd() override;
    TerminalFrontEnd(const TerminalFrontEnd&) = delete;
    TerminalFrontEnd& operator=(const TerminalFrontEnd&) = delete;

    void wait_for_key(machine::Machine& m) override;
    void poll(machine::Machine& m) override;
    void beep(machine::Machine& m) override;
    void program_exited(machine::Machine& m, int status) override;
    bool interactive() const override { return true; }

    // Gives the terminal back and prints the final screen on it (nothing
    // when the terminal is too small for it).
    void close(const machine::Screen& final_screen);

  private:
    using Clock = std::chrono::steady_clock;
    enum class CursorShape { Unset, Line, Block };

    void open_output();
    void start_curses(bool mono_display);
    bool handle(const TermKey& k, machine::Machine& m);
    void check_signals();
    bool fits() const;
    void too_small_keys(int timeout_ms);
    void layout();
    void draw(machine::Machine& m);
    void draw_cell(int row, int col, machine::Cell cell);
    void draw_status(machine::Machine& m);
    void draw_overlay();
    std::string overlay_text(machine::Machine& m) const;
    int cursor_level(const machine::CursorType& t) const;
    void show_cursor_shape(const machine::CursorType& t);
    void show_title(machine::Machine& m);
    void show_too_small();
    void cycle_disk(machine::Machine& m);
    void put(const std::string& bytes) const;

    KeyScriptPlayer script_;
    ScreenLog* log_;
    std::FILE* out_ = stdout; // where the screen is drawn
    bool own_out_ = false;    // out_ is /dev/tty, opened here
    TerminalInfo info_;
    FdByteSource source_;
    KeyDecoder decoder_;
    termios saved_{};
    bool active_ = false;
    TerminalCaps caps_;

    machine::Screen shown_; // what the terminal shows
    bool full_redraw_ = true;
    bool too_small_shown_ = false;
    std::uint64_t drawn_version_ = ~std::uint64_t{0};
    int cursor_row_ = -1, cursor_col_ = -1;
    int cursor_level_ = 0; // curs_set: 0 hidden, 1 normal, 2 very visible
    CursorShape shape_ = CursorShape::Unset;
    int origin_row_ = 0, origin_col_ = 0; // where the 80 x 25 screen starts
    bool status_row_ = false;             // a status line fits under it
    std::string status_shown_;
    std::string title_shown_;
    // The line over the bottom row at 80 x 25: a disk change for a moment,
    // or the disk key while the person waits and a drive has more disks.
    std::string notice_;
    Clock::time_point notice_until_{};
    Clock::time_point waiting_since_{};
    bool waiting_ = false;
    std::string overlay_shown_;
};

} // namespace frontend
