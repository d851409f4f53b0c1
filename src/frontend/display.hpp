// What the terminal front end draws on: a grid of character cells with a
// cursor and a window title. What is put goes to the terminal at flush().
// The curses display is the one a person sees; the terminal view decides
// what goes where.
#pragma once

#include "machine/screen.hpp"

#include <string>
#include <string_view>

namespace frontend {

class Display {
  public:
    virtual ~Display() = default;

    virtual int rows() const = 0;
    virtual int cols() const = 0;
    // Every cell blank, in the terminal's normal look.
    virtual void clear_screen() = 0;
    // A PC cell: a code page 437 character in a BIOS text attribute.
    virtual void put_cell(int row, int col, machine::Cell cell) = 0;
    // ASCII text, highlighted (reverse video) or in the normal look.
    virtual void put_text(int row, int col, std::string_view text, bool highlighted) = 0;
    // The cursor at a cell, looking as a PC cursor of that type does.
    virtual void show_cursor(int row, int col, const machine::CursorType& type) = 0;
    virtual void hide_cursor() = 0;
    virtual void set_title(const std::string& title) = 0;
    virtual void flush() = 0;
    virtual void beep() = 0;
};

} // namespace frontend
