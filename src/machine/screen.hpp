// The 80 x 25 text screen: one authoritative cell buffer and the cursor.
#pragma once

#include <array>
#include <cstdint>

namespace machine {

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
};

struct CursorType {
    std::uint16_t start = 13;
    std::uint16_t end = 14;
    std::uint16_t width = 1;
    std::uint16_t attr = 0; // 0xFFFF: hidden
    bool visible() const { return attr != 0xFFFF; }
    // Covers half of the character cell or more (overtype), else a line.
    bool block() const { return start * 2 <= end; }
    bool operator==(const CursorType&) const = default;
};

class Screen {
  public:
    static constexpr int ROWS = 25;
    static constexpr int COLS = 80;

    Cell& at(int row, int col) { return cells_[row * COLS + col]; }
    const Cell& at(int row, int col) const { return cells_[row * COLS + col]; }
    static bool inside(int row, int col) {
        return row >= 0 && row < ROWS && col >= 0 && col < COLS;
    }

    // Writes with clipping at the end of the screen, as the video services do.
    void put(int row, int col, Cell cell) {
        if (inside(row, col)) {
            at(row, col) = cell;
            ++version_;
        }
    }
    // n cells from the place index on, counted along the rows (row * COLS
    // + col) as a write that runs past a row's end goes, clipped at the end
    // of the screen; cell(i) gives the i-th. One change for the whole run.
    template <typename CellOf> void put_run(int index, int n, CellOf cell) {
        const int end = index + n < ROWS * COLS ? index + n : ROWS * COLS;
        if (index < 0 || index >= end) return;
        for (int i = index; i < end; ++i) cells_[static_cast<std::size_t>(i)] = cell(i - index);
        ++version_;
    }
    void touch() { ++version_; }
    // Grows on every change, so that a front end redraws only when needed.
    std::uint64_t version() const { return version_; }

    int cursor_row = 0;
    int cursor_col = 0;
    CursorType cursor_type;
    std::uint16_t bios_cursor_shape = 0x0D0E; // INT 10h CX: start and end scan lines

  private:
    std::array<Cell, ROWS * COLS> cells_{};
    std::uint64_t version_ = 0;
};

} // namespace machine
