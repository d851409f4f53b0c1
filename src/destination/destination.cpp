/*
 * Asks for the installation directory and repeats until the entry is accepted. The text is edited
 * directly in settings.target_path, where accept_destination judges it and may shorten it. Only
 * then is it upper-cased and, for a target that is not a floppy, checked for an earlier
 * installation.
 */
#include "destination/destination.hpp"

#include "console/line_editor.hpp"
#include "console/screen.hpp"
#include "driver/letter_case.hpp"
#include "driver/settings.hpp"

namespace {

constexpr int FIELD_ROW = 11;
constexpr int FIELD_COL = 26;
constexpr int FIELD_WIDTH = DESTINATION_FIELD_WIDTH;
// edit_line writes its NUL at the last position of this width, so the width must not exceed the
// buffer.
static_assert(FIELD_WIDTH == sizeof settings.target_path);

void draw_entry_box() {
    put_cells(10, 25, Cp437::TOP_LEFT, ScreenAttrs::BOX, 1);
    put_cells(10, 26, Cp437::HORIZONTAL, ScreenAttrs::BOX, 21);
    put_cells(10, 47, Cp437::TOP_RIGHT, ScreenAttrs::BOX, 1);
    put_cells(11, 25, Cp437::VERTICAL, ScreenAttrs::BOX, 1);
    put_cells(11, 47, Cp437::VERTICAL, ScreenAttrs::BOX, 1);
    put_cells(12, 25, Cp437::BOTTOM_LEFT, ScreenAttrs::BOX, 1);
    put_cells(12, 26, Cp437::HORIZONTAL, ScreenAttrs::BOX, 21);
    put_cells(12, 47, Cp437::BOTTOM_RIGHT, ScreenAttrs::BOX, 1);
}

// edit_line first paints only the proposal, so dots from a previous round would remain without the
// blanks. The cursor is set last because edit_line starts where it stands.
void clear_field() {
    put_cells(FIELD_ROW, FIELD_COL, ' ', CLEAR_ATTR, FIELD_WIDTH);
    const BYTE attr = ScreenAttrs::BRIGHT;
    VioWrtNAttr(&attr, FIELD_WIDTH, FIELD_ROW, FIELD_COL, 0);
    VioSetCurPos(FIELD_ROW, FIELD_COL, 0);
}

} // namespace

void ask_destination() {
    VioSetCurType(&cursor_shapes.normal, 0);
    clear_work_area();
    write_at(4, 5, 0, ScreenAttrs::BOX,
             "Type the drive and directory where TelvoraLink/5 is to be installed,");
    write_at(5, 5, 0, ScreenAttrs::BOX,
             "then press ENTER. (If the directory does not exist, it will be created.)");
    draw_entry_box();
    // Set once before the loop, so a rejected entry is offered again for correction.
    set_field(settings.target_path, "C:\\TL5");

    for (;;) {
        clear_field();
        edit_line(settings.target_path, FIELD_WIDTH, "destination");
        if (accept_destination()) break;
        beep();
        write_at(18, 18, 0, ScreenAttrs::BRIGHT, "Your entry was invalid, please try again.");
    }
    upper_case(settings.target_path);
    if (!settings.floppy_target) check_previous_installation();
}
