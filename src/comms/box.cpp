#include "comms/box.hpp"

#include "console/screen.hpp"

void draw_box(int top, int left, int bottom, int right) {
    const int width = right - left - 1;
    put_cells(top, left + 1, Cp437::Horizontal, ScreenAttrs::box, width);
    put_cells(bottom, left + 1, Cp437::Horizontal, ScreenAttrs::box, width);
    for (int row = top + 1; row < bottom; ++row) {
        put_cells(row, left, Cp437::Vertical, ScreenAttrs::box, 1);
        put_cells(row, right, Cp437::Vertical, ScreenAttrs::box, 1);
    }
    put_cells(top, left, Cp437::TopLeft, ScreenAttrs::box, 1);
    put_cells(top, right, Cp437::TopRight, ScreenAttrs::box, 1);
    put_cells(bottom, left, Cp437::BottomLeft, ScreenAttrs::box, 1);
    put_cells(bottom, right, Cp437::BottomRight, ScreenAttrs::box, 1);
}
