// Screen and keyboard primitives that every dialog is built from.
#pragma once

#include "platform/os2.hpp"

#include <cstdint>

struct ScreenAttrs {
    static constexpr BYTE PLAIN = 0x00;
    static constexpr BYTE BRIGHT = 0x0F;
    static constexpr BYTE HIGHLIGHT = 0x0E;
    static constexpr BYTE BOX = 0x0B;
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
constexpr KeyCode ESC = 1;
constexpr KeyCode Q = 16;
constexpr KeyCode E = 18;
constexpr KeyCode T = 20;
constexpr KeyCode Y = 21;
constexpr KeyCode P = 25;
constexpr KeyCode ENTER = 28;
constexpr KeyCode A = 30;
constexpr KeyCode D = 32;
constexpr KeyCode C = 46;
constexpr KeyCode B = 48;
constexpr KeyCode N = 49;
constexpr KeyCode HOME = 71;
constexpr KeyCode UP = 72;
constexpr KeyCode PG_UP = 73;
constexpr KeyCode LEFT = 75;
constexpr KeyCode RIGHT = 77;
constexpr KeyCode END = 79;
constexpr KeyCode DOWN = 80;
constexpr KeyCode PG_DN = 81;
constexpr KeyCode INS = 82;
constexpr KeyCode DEL = 83;
} // namespace Key

// Code page 437 characters the screens draw with.
namespace Cp437 {
constexpr char MARKER = '\x10';
constexpr char ARROW_UP = '\x18';
constexpr char ARROW_DOWN = '\x19';
constexpr char DOT = '\x07';
constexpr char HORIZONTAL = '\xC4';
constexpr char VERTICAL = '\xB3';
constexpr char TOP_LEFT = '\xDA';
constexpr char TOP_RIGHT = '\xBF';
constexpr char BOTTOM_LEFT = '\xC0';
constexpr char BOTTOM_RIGHT = '\xD9';
constexpr char DOUBLE_HORIZONTAL = '\xCD';
constexpr char DOUBLE_VERTICAL = '\xBA';
constexpr char DOUBLE_TOP_LEFT = '\xC9';
constexpr char DOUBLE_TOP_RIGHT = '\xBB';
constexpr char DOUBLE_BOTTOM_LEFT = '\xC8';
constexpr char DOUBLE_BOTTOM_RIGHT = '\xBC';
constexpr char ALMOST_EQUAL = '\xF7';
} // namespace Cp437

extern const char ESC_HINT[]; // " To cancel installation program, press ESC "
constexpr int ESC_HINT_ROW = 24;
constexpr int ESC_HINT_COL = 18;
constexpr int ESC_HINT_LEN = 43;

// printf-style into a 120-byte buffer; with cursor_gap != 0 the cursor goes
// to column + length + cursor_gap first and that cell takes the attribute.
void write_at(int row, int column, int cursor_gap, BYTE attribute, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// The text as it is, without formatting; the cursor stays where it is.
void write_text_at(int row, int column, BYTE attribute, const char* text);
// 78 blanks of attribute 07h from column 1 on rows 2 to 23.
void clear_work_area();
// The scan code of the next key, which answers the named question (a stable
// name the host logs and answers by); keypad Enter (E0h) is reported as Enter.
KeyCode read_key(const char* question);
void beep();
void wait_seconds(int n);
void draw_title_frame();

// One character in one attribute, repeated (VioWrtNCell).
void put_cells(int row, int column, char ch, BYTE attribute, int count);
// Covers the ESC hint with the frame's double line.
void cover_esc_hint();
// Fills the whole screen with blanks of attribute 07h.
void clear_screen();
