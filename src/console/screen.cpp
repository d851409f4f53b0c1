/*
 * Wraps the OS/2 Vio and Kbd calls in small helpers that take zero-based rows and columns on an 80
 * by 25 text screen. Formatted text, repeated cells and the frame are written straight to their
 * positions, independent of the cursor. Keys are reported by scan code, after the question they
 * answer has been named.
 */
#include "console/screen.hpp"

#include "platform/question.hpp"
#include "platform/rtl_misc.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstring>

CursorShapes cursor_shapes;

const char ESC_HINT[] = " To cancel installation program, press ESC ";
// sizeof counts the NUL, hence the minus one. cover_esc_hint relies on this length to overwrite
// the hint exactly.
static_assert(sizeof(ESC_HINT) - 1 == ESC_HINT_LEN);

void write_at(int row, int column, int cursor_gap, BYTE attribute, const char* format, ...) {
    char text[120];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 119 characters, so the length taken below stays within the buffer.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    const auto n = static_cast<USHORT>(std::strlen(text));
    if (cursor_gap != 0) {
        const auto cursor_col = static_cast<USHORT>(column + n + cursor_gap);
        VioSetCurPos(static_cast<USHORT>(row), cursor_col, 0);
        VioWrtNAttr(&attribute, 1, static_cast<USHORT>(row), cursor_col, 0);
    }
    VioWrtCharStrAtt(text, n, static_cast<USHORT>(row), static_cast<USHORT>(column), &attribute, 0);
}

void write_text_at(int row, int column, BYTE attribute, const char* text) {
    VioWrtCharStrAtt(text, static_cast<USHORT>(std::strlen(text)), static_cast<USHORT>(row),
                     static_cast<USHORT>(column), &attribute, 0);
}

void put_cells(int row, int column, char ch, BYTE attribute, int count) {
    // A cell is the character byte followed by its attribute byte.
    const BYTE cell[2] = {static_cast<BYTE>(ch), attribute};
    VioWrtNCell(cell, static_cast<USHORT>(count), static_cast<USHORT>(row),
                static_cast<USHORT>(column), 0);
}

// Columns 0 and 79 are left alone, so the frame survives.
void clear_work_area() {
    for (int row = 2; row <= 23; ++row) put_cells(row, 1, ' ', CLEAR_ATTR, 78);
}

void clear_screen() {
    // 2000 cells are 25 rows of 80; the write runs on from one row to the next.
    put_cells(0, 0, ' ', CLEAR_ATTR, 2000);
}

// Scan codes identify the key, not the character, so upper and lower case letters give the same
// result.
KeyCode read_key(const char* question) {
    name_question(question);
    KBDKEYINFO key{};
    KbdCharIn(&key, IO_WAIT, 0);
    if (key.chScan == 0xE0) return Key::ENTER;
    return key.chScan;
}

void beep() {
    DosBeep(2000, 500);
}

// Polls the clock until the deadline; n of zero or less returns at once.
void wait_seconds(int n) {
    const std::time_t until = rt_time() + n;
    while (rt_time() < until) {
    }
}

void cover_esc_hint() {
    put_cells(ESC_HINT_ROW, ESC_HINT_COL, Cp437::DOUBLE_HORIZONTAL, ScreenAttrs::BRIGHT,
              ESC_HINT_LEN);
}

void draw_title_frame() {
    put_cells(0, 1, Cp437::DOUBLE_HORIZONTAL, ScreenAttrs::BRIGHT, 78);
    put_cells(24, 1, Cp437::DOUBLE_HORIZONTAL, ScreenAttrs::BRIGHT, 78);
    for (int row = 0; row <= 24; ++row) {
        put_cells(row, 0, Cp437::DOUBLE_VERTICAL, ScreenAttrs::BRIGHT, 1);
        put_cells(row, 79, Cp437::DOUBLE_VERTICAL, ScreenAttrs::BRIGHT, 1);
    }
    // The side columns run through rows 0 and 24, so the corners must be drawn after them, and the
    // title and hint after the top and bottom lines.
    put_cells(0, 0, Cp437::DOUBLE_TOP_LEFT, ScreenAttrs::BRIGHT, 1);
    put_cells(0, 79, Cp437::DOUBLE_TOP_RIGHT, ScreenAttrs::BRIGHT, 1);
    put_cells(24, 0, Cp437::DOUBLE_BOTTOM_LEFT, ScreenAttrs::BRIGHT, 1);
    put_cells(24, 79, Cp437::DOUBLE_BOTTOM_RIGHT, ScreenAttrs::BRIGHT, 1);
    write_at(0, 26, 0, ScreenAttrs::BOX, " TelvoraLink/5 Installation ");
    write_at(ESC_HINT_ROW, ESC_HINT_COL, 0, ScreenAttrs::BOX, "%s", ESC_HINT);
}
