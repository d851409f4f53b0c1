// The terminal front end: the screen drawn with curses in code page 437
// glyphs and 16 colours, redrawn where it changed; keys decoded from the
// terminal's bytes; Ctrl+F4 (or F12) changes the disk; the terminal is
// restored on every way out with the final screen left on it.
#pragma once

#include "frontend/byte_source.hpp"
#include "frontend/key_script.hpp"
#include "frontend/screen_log.hpp"
#include "frontend/terminal_keys.hpp"
#include "frontend/terminal_style.hpp"
#include "machine/frontend.hpp"
#include "machine/screen.hpp"

#include <string>
#include <termios.h>
#include <vector>

namespace frontend {

class TerminalFrontEnd : public machine::FrontEnd {
  public:
    // Host status when the user quits at the "terminal too small" notice, or
    // presses Ctrl+C before the program ignores break.
    static constexpr int QUIT_STATUS = 130;

    // Takes over the terminal on stdin and stdout; the script's keys are
    // typed before the user's. Throws std::runtime_error when it cannot.
    TerminalFrontEnd(std::vector<ScriptItem> script, ScreenLog* log, bool monochrome);
    ~TerminalFrontEnd() override;
    TerminalFrontEnd(const TerminalFrontEnd&) = delete;
    TerminalFrontEnd& operator=(const TerminalFrontEnd&) = delete;

    void wait_for_key(machine::Machine& m) override;
    void poll(machine::Machine& m) override;
    void beep(machine::Machine& m) override;
    void program_exited(machine::Machine& m, int status) override;

    // Gives the terminal back and prints the final screen on it.
    void close(const machine::Screen& final_screen);

  private:
    bool play_script(machine::Machine& m);
    bool handle(const TermKey& k, machine::Machine& m);
    void check_signals();
    bool fits();
    void draw(machine::Machine& m);
    void draw_cell(int row, int col, machine::Cell cell);
    void draw_status(machine::Machine& m);
    void show_too_small();
    void cycle_disk(machine::Machine& m);

    std::vector<ScriptItem> script_;
    std::size_t next_ = 0;
    ScreenLog* log_;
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
    bool cursor_visible_ = false;
    std::string status_shown_;
};

} // namespace frontend
