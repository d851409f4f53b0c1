/*
 * Lets the user pick between two rows with a marker, and moves a similar marker along longer
 * lists. The two-row loop keeps its position in a local flag and returns an answer only on Enter.
 * The Yes/No question draws its own box, runs that loop and turns the result into a setting or an
 * abort. List markers instead remember their row in a shared variable, so one list at a time can
 * use it.
 */
#include "console/choosers.hpp"

#include "driver/abort.hpp"
#include "driver/settings.hpp"

std::int16_t marked_row;

namespace {

void draw_marker(int row, int column) {
    put_cells(row, column, Cp437::MARKER, ScreenAttrs::HIGHLIGHT, 1);
}

void erase_marker(int row, int column) {
    put_cells(row, column, ' ', ScreenAttrs::PLAIN, 1);
}

} // namespace

int run_two_row_chooser(const TwoRowChooser& chooser) {
    bool on_bottom = chooser.start_on_bottom;
    draw_marker(on_bottom ? chooser.bottom_row : chooser.top_row, chooser.marker_column);
    for (;;) {
        VioSetCurPos(static_cast<USHORT>(chooser.park_row),
                     static_cast<USHORT>(chooser.park_column), 0);
        KeyCode key = read_key(chooser.question);
        // Letters become arrow keys here, so they share the edge check: the letter of the row
        // already marked just beeps.
        if (key == chooser.up_letter) key = Key::UP;
        if (key == chooser.down_letter) key = Key::DOWN;
        switch (key) {
        case Key::UP:
            if (!on_bottom) {
                beep();
                break;
            }
            erase_marker(chooser.bottom_row, chooser.marker_column);
            draw_marker(chooser.top_row, chooser.marker_column);
            on_bottom = false;
            break;
        case Key::DOWN:
            if (on_bottom) {
                beep();
                break;
            }
            erase_marker(chooser.top_row, chooser.marker_column);
            draw_marker(chooser.bottom_row, chooser.marker_column);
            on_bottom = true;
            break;
        case Key::ESC: abort_install(AbortReason::USER_STOP);
        // The result is the position of the answer, not its screen row.
        case Key::ENTER: return on_bottom ? 1 : 0;
        default: beep(); break;
        }
    }
}

// Yes is the top row, so chooser result 0 means yes and start_on_no becomes start_on_bottom. With
// the box at column 37, the marker falls at 38 and the answers at 39.
void ask_yes_no(int top_row, int box_column, YesNoMode mode, bool start_on_no,
                const char* question) {
    write_at(top_row, box_column, 0, ScreenAttrs::BOX, "\xDA\xC4\xC4\xC4\xC4\xBF");
    write_at(top_row + 1, box_column, 0, ScreenAttrs::BOX, "\xB3    \xB3");
    write_at(top_row + 2, box_column, 0, ScreenAttrs::BOX, "\xB3    \xB3");
    write_at(top_row + 3, box_column, 0, ScreenAttrs::BOX, "\xC0\xC4\xC4\xC4\xC4\xD9");
    write_at(top_row + 1, box_column - 9, 0, ScreenAttrs::BRIGHT, "Select:");
    write_at(top_row + 1, box_column + 2, 0, ScreenAttrs::BRIGHT, "Yes");
    write_at(top_row + 2, box_column + 2, 0, ScreenAttrs::BRIGHT, "No");
    // The gap of 1 parks the cursor at column 51, where the chooser keeps it.
    write_at(top_row + 6, 25, 1, ScreenAttrs::BRIGHT, "Use \x18 \x19, then press ENTER");

    // The marker column is fixed: 38 is the box's first inner column at the
    // box column every caller uses.
    const TwoRowChooser chooser{top_row + 1, top_row + 2, 38, Key::Y,  Key::N,
                                start_on_no, top_row + 6, 51, question};
    const bool yes = run_two_row_chooser(chooser) == 0;
    switch (mode) {
    case StoreVersions:
        if (yes)
            settings.versions = Both;
        else
            settings.versions = settings.protected_mode ? Os2Only : DosOnly;
        break;
    case StoreOptional: settings.copy_optional = yes ? 1 : 0; break;
    case ConfirmOrQuit:
        if (!yes) abort_install(AbortReason::USER_STOP);
        break;
    }
}

// Erasing comes before drawing, so a call with the row already marked leaves the marker visible.
// marked_row must hold the old row until the erase is done.
template <int Column> void move_list_marker(std::int16_t row) {
    erase_marker(marked_row, Column);
    draw_marker(row, Column);
    marked_row = row;
}

// The template body is visible only in this source file, so a new column needs an instantiation
// here and its extern declaration in the header; otherwise its callers fail to link.
template void move_list_marker<22>(std::int16_t row);
template void move_list_marker<36>(std::int16_t row);
