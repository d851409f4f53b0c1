/*
 * Paints the two screens of the port question at fixed cell positions. The prompt screen only
 * draws and leaves typing to its caller. The rejection screen also runs a two-row chooser, and
 * control returns to the caller only if the user wants to type another name. The coordinates here
 * must agree with the input field and the chooser's marker and parking cells.
 */
#include "comms/port_screens.hpp"

#include "comms/box.hpp"
#include "console/choosers.hpp"
#include "console/screen.hpp"
#include "driver/abort.hpp"

void show_port_help() {
    write_at(3, 10, 0, ScreenAttrs::BOX, "Type the COM port you will use most, then press ENTER.");
    // The box edges at columns 32 and 43 leave columns 33 to 42 of row 7 free: the ten cells of
    // the caller's input field. Move the two together.
    draw_box(6, 32, 8, 43);
    draw_box(10, 4, 22, 76);
    write_at(11, 22, 0, ScreenAttrs::BRIGHT, "To help you make your choice:");
    write_at(13, 7, 0, ScreenAttrs::BRIGHT,
             "On these kinds of computers   These choices are possible");
    put_cells(14, 5, Cp437::HORIZONTAL, ScreenAttrs::BOX, 71);
    write_at(15, 7, 0, ScreenAttrs::BRIGHT,
             "PC, XT, AT or 386 computers   You can use COM1 or COM2. (You may be");
    write_at(16, 37, 0, ScreenAttrs::BRIGHT, "able to use COM3 or COM4, but see");
    write_at(17, 37, 0, ScreenAttrs::BRIGHT, "Appendix B before you proceed.)");
    write_at(19, 7, 0, ScreenAttrs::BRIGHT,
             "PS/2 Model 50, 60, 70 or 80   You can use COM1 through COM8.");
    write_at(21, 7, 0, ScreenAttrs::BRIGHT,
             "Zenith Z248 with Z404 card    To use Z404 card, use COM3.");
}

void show_invalid_port(const char* text) {
    // The cursor stays hidden on return; the port entry sets the normal shape again before the
    // next edit.
    VioSetCurType(&cursor_shapes.hidden, 0);
    clear_work_area();
    write_at(2, 5, 0, ScreenAttrs::BOX,
             "The COM port specification of %s is invalid. The specification", text);
    write_at(3, 5, 0, ScreenAttrs::BOX, "may be invalid for one the following reasons:");
    write_at(5, 10, 0, ScreenAttrs::BRIGHT, "1. The COM port does not exist.");
    write_at(7, 10, 0, ScreenAttrs::BRIGHT,
             "2. The COM port does exist, but a device driver for accessing that");
    write_at(8, 10, 0, ScreenAttrs::BRIGHT,
             "   COM port has not been specified in your config.sys file.");
    write_at(10, 10, 0, ScreenAttrs::BRIGHT,
             "3. The COM port does exist, but is currently being used by another");
    write_at(11, 10, 0, ScreenAttrs::BRIGHT, "   program.");
    write_at(13, 5, 0, ScreenAttrs::BOX,
             "You may enter a new COM port name, or quit the install program.");
    draw_box(16, 30, 19, 49);
    write_at(17, 21, 0, ScreenAttrs::BRIGHT, "Select:");
    write_at(17, 32, 0, ScreenAttrs::BRIGHT, "Quit installation");
    write_at(18, 32, 0, ScreenAttrs::BRIGHT, "Enter a new name");
    // The text is 25 characters long, so a gap of 1 puts the cursor at 25 + 25 + 1 = 51, the
    // chooser's parking column below.
    write_at(21, 25, 1, ScreenAttrs::BRIGHT, "Use %c %c, then press ENTER", Cp437::ARROW_UP,
             Cp437::ARROW_DOWN);
    beep();
    // Q acts as Up and E as Down, matching the row order; they only move the marker. The marker
    // starts on "Quit installation", so Enter pressed straight away quits.
    const TwoRowChooser chooser{17, 18, 31, Key::Q, Key::E, false, 21, 51, "invalid-port"};
    if (run_two_row_chooser(chooser) == 0) abort_install(AbortReason::QUIT_CHOSEN);
}
