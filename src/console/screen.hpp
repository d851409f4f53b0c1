// Screen and keyboard primitives that every dialog is built from.
#pragma once

#include "platform/os2.hpp"

#include <cstdint>

struct ScreenAttrs {
    static constexpr BYTE plain = 0x00;
    static constexpr BYTE bright = 0x0F;
    static constexpr BYTE highlight = 0x0E;
    static constexpr BYTE box = 0x0B;
};
// Blanks written by the clearing operations.
constexpr BYTE CLEAR_ATTR = 0x07;

struct CursorShapes {
    VIOCURSORINFO normal;
    VIOCURSORINFO hidden;
    VIOCURSORINFO block;
    std::uint16_t bios_shape;
};
extern CursorShapes cursor_shapes;

using KeyCode = std::uint16_t;
namespace Key {
constexpr KeyCode Esc = 1;
constexpr KeyCode KeyQ = 16;
constexpr KeyCode KeyE = 18;
constexpr KeyCode KeyT = 20;
constexpr KeyCode KeyY = 21;
constexpr KeyCode KeyP = 25;
constexpr KeyCode Enter = 28;
constexpr KeyCode KeyA = 30;
constexpr KeyCode KeyD = 32;
constexpr KeyCode KeyC = 46;
constexpr KeyCode KeyB = 48;
constexpr KeyCode KeyN = 49;
constexpr KeyCode Home = 71;
constexpr KeyCode Up = 72;
constexpr KeyCode PgUp = 73;
constexpr KeyCode Left = 75;
constexpr KeyCode Right = 77;
constexpr KeyCode End = 79;
constexpr KeyCode Down = 80;
constexpr KeyCode PgDn = 81;
constexpr KeyCode Ins = 82;
constexpr KeyCode Del = 83;
} // namespace Key

// Code page 437 characters the screens draw with.
namespace Cp437 {
constexpr char Marker = '\x10';
constexpr char ArrowUp = '\x18';
constexpr char ArrowDown = '\x19';
constexpr char Dot = '\x07';
constexpr char Horizontal = '\xC4';
constexpr char Vertical = '\xB3';
constexpr char TopLeft = '\xDA';
constexpr char TopRight = '\xBF';
constexpr char BottomLeft = '\xC0';
constexpr char BottomRight = '\xD9';
constexpr char DoubleHorizontal = '\xCD';
constexpr char DoubleVertical = '\xBA';
constexpr char DoubleTopLeft = '\xC9';
constexpr char DoubleTopRight = '\xBB';
constexpr char DoubleBottomLeft = '\xC8';
constexpr char DoubleBottomRight = '\xBC';
constexpr char Divide = '\xF6';
} // namespace Cp437

extern const char ESC_HINT[]; // " To cancel installation program, press ESC "
constexpr int ESC_HINT_ROW = 24;
constexpr int ESC_HINT_COL = 18;
constexpr int ESC_HINT_LEN = 43;

// printf-style into a 120-byte buffer; with cursor_gap != 0 the cursor goes
// to column + length + cursor_gap first and that cell takes the attribute.
void write_at(int row, int column, int cursor_gap, BYTE attribute, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// 78 blanks of attribute 07h from column 1 on rows 2 to 23.
void clear_work_area();
// The scan code of the next key; keypad Enter (E0h) is reported as Enter.
KeyCode read_key();
void beep();
void wait_seconds(int n);
void draw_title_frame();

// One character in one attribute, repeated (VioWrtNCell).
void put_cells(int row, int column, char ch, BYTE attribute, int count);
// Covers the ESC hint with the frame's double line.
void cover_esc_hint();
// Fills the whole screen with blanks of attribute 07h.
void clear_screen();
