/*
 * Draws a frame from line and corner characters, the edges first and the four corners last.
 */
#include "comms/box.hpp"

#include "console/screen.hpp"

void draw_box(int top, int left, int bottom, int right) {
    // The cells between the corners: columns 35 and 43 leave 43 - 35 - 1 = 7, columns 36 to 42.
    const int width = right - left - 1;
    put_cells(top, left + 1, Cp437::HORIZONTAL, ScreenAttrs::BOX, width);
    put_cells(bottom, left + 1, Cp437::HORIZONTAL, ScreenAttrs::BOX, width);
    for (int row = top + 1; row < bottom; ++row) {
        put_cells(row, left, Cp437::VERTICAL, ScreenAttrs::BOX, 1);
        put_cells(row, right, Cp437::VERTICAL, ScreenAttrs::BOX, 1);
    }
    put_cells(top, left, Cp437::TOP_LEFT, ScreenAttrs::BOX, 1);
    put_cells(top, right, Cp437::TOP_RIGHT, ScreenAttrs::BOX, 1);
    put_cells(bottom, left, Cp437::BOTTOM_LEFT, ScreenAttrs::BOX, 1);
    put_cells(bottom, right, Cp437::BOTTOM_RIGHT, ScreenAttrs::BOX, 1);
}
