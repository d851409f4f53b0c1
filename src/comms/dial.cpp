/*
 * Draws the two dialing methods and turns the row picked into the letter kept in
 * settings.dial_method.
 */
#include "comms/dial.hpp"

#include "comms/box.hpp"
#include "console/choosers.hpp"
#include "console/screen.hpp"
#include "driver/settings.hpp"

void choose_dial_method() {
    clear_work_area();
    write_at(4, 19, 0, ScreenAttrs::BOX, "Select the dialing method you want to use:");
    draw_box(7, 32, 10, 47);
    write_at(8, 23, 0, ScreenAttrs::BRIGHT, "Select:");
    write_at(8, 34, 0, ScreenAttrs::BRIGHT, "Tone dialing");
    write_at(9, 34, 0, ScreenAttrs::BRIGHT, "Pulse dialing");
    write_at(13, 25, 1, ScreenAttrs::BRIGHT, "Use %c %c, then press ENTER", Cp437::ARROW_UP,
             Cp437::ARROW_DOWN);
    // The 8 and 9 are the rows of the two answers written above, so they have to change together.
    const TwoRowChooser chooser{8, 9, 33, Key::T, Key::P, false, 13, 51, "dialing"};
    settings.dial_method = run_two_row_chooser(chooser) == 0 ? 'T' : 'P';
}
