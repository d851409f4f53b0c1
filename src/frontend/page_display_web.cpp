/*
 * Collects cell, text and cursor changes in memory and passes the whole grid to the page's script
 * at flush(), so none of them shows before that call. The title and the beep go across at once
 * instead.
 */
#include "frontend/page_display.hpp"

#include <emscripten.h>

namespace frontend {

namespace {

constexpr std::uint16_t NORMAL = 0x07;      // light grey on black
constexpr std::uint16_t HIGHLIGHTED = 0x70; // black on light grey

// The shift binds tighter than the or, so 'A' (0x41) with attribute 0x07 gives 0x0741.
std::uint16_t packed(std::uint8_t ch, std::uint16_t attr) {
    return static_cast<std::uint16_t>(ch | attr << 8);
}

// The page's drawing calls (Module.tl5page, given by the page).
EM_JS(void, page_draw,
      (const std::uint16_t* cells, int rows, int cols, int cursor_row, int cursor_col,
       int cursor_start, int cursor_end),
      {
          Module.tl5page.draw(
              HEAPU16.subarray(cells >> 1, (cells >> 1) + rows * cols), rows, cols,
              {row : cursor_row, col : cursor_col, start : cursor_start, end : cursor_end});
      });
EM_JS(void, page_title, (const char* title), { Module.tl5page.title(UTF8ToString(title)); });
EM_JS(void, page_beep, (), { Module.tl5page.beep(); });

} // namespace

PageDisplay::PageDisplay() {
    clear_screen();
}

void PageDisplay::clear_screen() {
    // Blanks the cells only; the cursor and the title stay as they were.
    cells_.fill(packed(' ', NORMAL));
}

void PageDisplay::put_cell(int row, int col, machine::Cell cell) {
    // row * COLS + col would turn a column past the edge into a cell of the next row, so both are
    // checked apart.
    if (row < 0 || row >= ROWS || col < 0 || col >= COLS) return;
    cells_[static_cast<std::size_t>(row * COLS + col)] = packed(cell.ch, cell.attr);
}

void PageDisplay::put_text(int row, int col, std::string_view text, bool highlighted) {
    for (const char c : text) {
        if (row >= 0 && row < ROWS && col >= 0 && col < COLS)
            cells_[static_cast<std::size_t>(row * COLS + col)] =
                packed(static_cast<std::uint8_t>(c), highlighted ? HIGHLIGHTED : NORMAL);
        // Advances for clipped characters too: text put at column -2 shows from its third
        // character, at column 0, and text past the last column is cut, not wrapped.
        ++col;
    }
}

void PageDisplay::show_cursor(int row, int col, const machine::CursorType& type) {
    cursor_row_ = row;
    cursor_col_ = col;
    cursor_type_ = type;
}

void PageDisplay::hide_cursor() {
    cursor_row_ = -1;
}

void PageDisplay::set_title(const std::string& title) {
    if (title == title_) return;
    title_ = title;
    page_title(title.c_str());
}

void PageDisplay::flush() {
    const bool shown = cursor_row_ >= 0 && cursor_type_.visible();
    // The page gets a view of cells_ in the program's memory, not a copy. Row -1 stands for no
    // cursor, whether hide_cursor() set it or the cursor's type is an invisible one.
    page_draw(cells_.data(), ROWS, COLS, shown ? cursor_row_ : -1, cursor_col_, cursor_type_.start,
              cursor_type_.end);
}

void PageDisplay::beep() {
    page_beep();
}

} // namespace frontend
