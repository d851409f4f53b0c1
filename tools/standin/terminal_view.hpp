// The terminal screen in the stand-in's frame: the far end's screen inside
// it, a status line under it (port, rate, carrier, time online, the key
// that hangs up). It draws what changed since it last drew, on the rows 0
// to 23, so that nothing it writes can scroll the console.
#pragma once

#include "ansi_output.hpp"
#include "ansi_screen.hpp"

#include <string>
#include <vector>

namespace standin {

struct LineState {
    std::string port;
    long rate = 0;
    bool carrier = false;
    bool line_down = false; // the device hung up
    long seconds_online = 0;
};

inline constexpr int TERMINAL_ROWS = 21;
inline constexpr int TERMINAL_COLS = 78;
// The key that hangs up and ends the terminal screen.
inline constexpr const char* HANG_UP_KEY = "F10";

// The status line's text.
std::string status_text(const LineState& state);

class TerminalView {
  public:
    TerminalView(bool monochrome, Encoding encoding);

    // The bytes that bring the console up to date; the first call draws all.
    std::string draw(const AnsiScreen& screen, const LineState& state);

  private:
    std::string row_bytes(int row, const AnsiScreen& screen, const std::string& status) const;

    std::uint8_t frame_, status_;
    Encoding encoding_;
    std::vector<std::string> drawn_; // each row as last drawn
    int cursor_row_ = -1, cursor_col_ = -1;
};

} // namespace standin
