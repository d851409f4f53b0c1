/*
 * Runs the list of baud rates and stores the one the user settles on. choose_baud draws the list
 * once, then moves only the marker for each key until Enter or Esc. A rate's row is its index in
 * baud_table plus FIRST_ROW, both when drawing and when reading the choice back.
 */
#include "comms/baud.hpp"

#include "comms/box.hpp"
#include "console/choosers.hpp"
#include "console/screen.hpp"
#include "driver/abort.hpp"
#include "driver/settings.hpp"

const std::int32_t baud_table[BAUD_COUNT] = {50,   75,   110,  150,  300,   600,   1200,  1800,
                                             2000, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

namespace {

// Entry i is shown on row FIRST_ROW + i.
constexpr int FIRST_ROW = 4;
constexpr int LAST_ROW = FIRST_ROW + BAUD_COUNT - 1;
// 2400 is entry 9, hence row 4 + 9.
constexpr int START_ROW = 13; // 2400

void draw_baud_list() {
    clear_work_area();
    draw_box(3, 35, 20, 43);
    write_at(2, 22, 0, ScreenAttrs::BOX, "Select the baud rate you will use most:");
    for (int i = 0; i < BAUD_COUNT; ++i)
        write_at(FIRST_ROW + i, 37, 0, ScreenAttrs::BRIGHT, "%ld",
                 static_cast<long>(baud_table[i]));
    write_at(22, 27, 1, ScreenAttrs::BRIGHT, "Use %c %c, then press ENTER", Cp437::ARROW_UP,
             Cp437::ARROW_DOWN);
}

void mark(int row) {
    move_list_marker<36>(static_cast<std::int16_t>(row));
}

} // namespace

void choose_baud() {
    draw_baud_list();
    int row = START_ROW;
    marked_row = START_ROW;
    mark(row);
    for (;;) {
        switch (read_key("baud")) {
        // Up from row 4 wraps to row 19, and Down from 19 to 4.
        case Key::UP: row = row == FIRST_ROW ? LAST_ROW : row - 1; break;
        case Key::DOWN: row = row == LAST_ROW ? FIRST_ROW : row + 1; break;
        case Key::HOME: row = FIRST_ROW; break;
        case Key::END: row = LAST_ROW; break;
        case Key::ENTER: settings.baud_rate = baud_table[row - FIRST_ROW]; return;
        case Key::ESC: abort_install(AbortReason::USER_STOP);
        // Any other key skips mark, as the row is unchanged.
        default: beep(); continue;
        }
        mark(row);
    }
}
