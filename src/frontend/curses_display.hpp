// The display on a real terminal, through curses: the one place that calls
// it (terminal_caps reads the terminfo description for it). Code page 437
// glyphs in 16 colours, or in bold, reverse and underline where there are
// none; in a locale that is not UTF-8, lines and boxes in the terminal's
// line-drawing set; the cursor's shape and the window title where terminfo
// has them; the terminal given back on every way out.
#pragma once

#include "frontend/display.hpp"
#include "frontend/terminal_caps.hpp"
#include "frontend/terminal_style.hpp"

#include <cstdio>
#include <string>
#include <termios.h>

namespace frontend {

class CursesDisplay : public Display {
  public:
    // Takes over the terminal on stdin, drawing on stdout or, when stdout is
    // no terminal, on /dev/tty. mono_display: the emulated display is a
    // monochrome one (a colour one is drawn without colours under NO_COLOR
    // or on a terminal without them). Throws std::runtime_error when it
    // cannot.
    explicit CursesDisplay(bool mono_display);
    ~CursesDisplay() override;
    CursesDisplay(const CursesDisplay&) = delete;
    CursesDisplay& operator=(const CursesDisplay&) = delete;

    // The terminal's description, for the key decoder.
    const TerminalInfo& info() const { return info_; }
    // How long an escape sequence may take (ESCDELAY, as curses reads it).
    int escape_delay_ms() const;
    bool active() const { return active_; }
    // After a resize: the terminal's new size, and all of it drawn anew at
    // the next flush.
    void resized();
    // Gives the terminal back, then prints `text` on it.
    void close(const std::string& text);

    int rows() const override;
    int cols() const override;
    void clear_screen() override;
    void put_cell(int row, int col, machine::Cell cell) override;
    void put_text(int row, int col, std::string_view text, bool highlighted) override;
    void show_cursor(int row, int col, const machine::CursorType& type) override;
    void hide_cursor() override;
    void set_title(const std::string& title) override;
    void flush() override;
    void beep() override;

  private:
    enum class CursorShape { Unset, Line, Block };

    void open_output();
    void start_curses(bool mono_display);
    void put(const std::string& bytes) const;

    std::FILE* out_ = stdout; // where the screen is drawn
    bool own_out_ = false;    // out_ is /dev/tty, opened here
    TerminalInfo info_;
    bool utf8_ = true; // the locale's characters are UTF-8 (else see line_drawing)
    termios saved_{};
    bool active_ = false;
    TerminalCaps caps_;
    CursorShape shape_ = CursorShape::Unset; // sent to the terminal
    CursorShape wanted_shape_ = CursorShape::Unset;
    std::string title_, title_shown_;
};

} // namespace frontend
