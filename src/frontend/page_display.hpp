// The page's screen as the terminal view's display: 80 columns by 26 rows
// (the machine's 25 and the status line under them), drawn by the page on
// its canvas with the VGA font and palette at flush().
#pragma once

#include "frontend/display.hpp"

#include <array>
#include <cstdint>

namespace frontend {

class PageDisplay : public Display {
  public:
    static constexpr int ROWS = machine::Screen::ROWS + 1;
    static constexpr int COLS = machine::Screen::COLS;

    PageDisplay();

    int rows() const override { return ROWS; }
    int cols() const override { return COLS; }
    void clear_screen() override;
    void put_cell(int row, int col, machine::Cell cell) override;
    void put_text(int row, int col, std::string_view text, bool highlighted) override;
    void show_cursor(int row, int col, const machine::CursorType& type) override;
    void hide_cursor() override;
    void set_title(const std::string& title) override;
    void flush() override;
    void beep() override;

  private:
    // A cell as the page reads it: the character in the low byte, the
    // attribute in the high one.
    std::array<std::uint16_t, ROWS * COLS> cells_{};
    int cursor_row_ = -1, cursor_col_ = 0;
    machine::CursorType cursor_type_;
    std::string title_;
};

} // namespace frontend
