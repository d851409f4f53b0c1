/*
 * Shows four colour schemes side by side, lets the user mark one in a small list, and stores its
 * text form in the settings. One table drives both the previews and the stored result, while the
 * marked screen row doubles as the index into it. Arrows and letters only move the marker; nothing
 * is stored until Enter, and Esc ends the installation.
 */
#include "destination/colour_scheme.hpp"

#include "console/screen.hpp"
#include "driver/abort.hpp"
#include "driver/settings.hpp"

namespace {

struct Scheme {
    int left_column;
    SchemePreview preview; // highlight, text, frame, band, panel, status
    const char* text;      // as the installed program reads it
};

// The order is A to D, as in the list. Both forms of a row must describe the same colours: the
// first starts with 0x0E, 0x0B, 0x0F, 0x50, stored as 14,11,15,5. Backgrounds sit in the high four
// bits of the preview, so 0x50 is stored as 5.
const Scheme SCHEMES[4] = {
    {3, {0x0E, 0x0B, 0x0F, 0x50, 0x00, 0x70}, "14,11,15,5,0,11,14,0,11,14,7"},
    {22, {0x0E, 0x0B, 0x0F, 0x30, 0x10, 0x30}, "14,11,15,3,1,11,14,1,11,14,3"},
    {41, {0x0E, 0x0B, 0x0F, 0x10, 0x70, 0x10}, "14,11,15,1,7,11,14,7,11,14,1"},
    {60, {0x0F, 0x07, 0x0F, 0x00, 0x00, 0x00}, "15,7,15,0,0,7,15,0,7,15,0"},
};

// The rows must be consecutive and as many as the table has entries, since the row minus FIRST_ROW
// selects the scheme.
constexpr int FIRST_ROW = 13; // scheme A
constexpr int LAST_ROW = 16;  // scheme D
constexpr int MARKER_COL = 39;

void draw_screen() {
    write_at(2, 10, 0, ScreenAttrs::BOX,
             "Which of the color schemes below do you prefer?  (Select only");
    write_at(3, 7, 0, ScreenAttrs::BOX,
             "from those on which all lines and characters are clearly visible.)");
    for (const Scheme& s : SCHEMES) draw_scheme_preview(s.left_column, s.preview);
    write_at(11, 11, 0, ScreenAttrs::BRIGHT, "A");
    write_at(11, 30, 0, ScreenAttrs::BRIGHT, "B");
    write_at(11, 50, 0, ScreenAttrs::BRIGHT, "C");
    write_at(11, 68, 0, ScreenAttrs::BRIGHT, "D");

    // The box spans columns 38 to 41, leaving 39 for the marker and 40 for the letter.
    write_at(12, 38, 0, ScreenAttrs::BOX, "\xDA\xC4\xC4\xBF");
    for (int row = FIRST_ROW; row <= LAST_ROW; ++row) {
        put_cells(row, 38, Cp437::VERTICAL, ScreenAttrs::BOX, 1);
        put_cells(row, 41, Cp437::VERTICAL, ScreenAttrs::BOX, 1);
    }
    write_at(17, 38, 0, ScreenAttrs::BOX, "\xC0\xC4\xC4\xD9");

    write_at(13, 30, 0, ScreenAttrs::BRIGHT, "Select:");
    write_at(18, 26, 0, ScreenAttrs::BRIGHT, "Use \x18 \x19, then press ENTER");
    for (int n = 0; n < 4; ++n)
        write_at(FIRST_ROW + n, 40, 0, ScreenAttrs::BRIGHT, "%c", static_cast<char>('A' + n));

    write_at(20, 3, 0, ScreenAttrs::BOX,
             "NOTE: You may define your own color schemes from within TelvoraLink/5.");
    write_at(21, 3, 0, ScreenAttrs::BOX,
             "The possibilities are almost infinite.  Here you are merely defining the");
    write_at(22, 3, 0, ScreenAttrs::BOX, "color scheme TelvoraLink/5 will use initially.");
}

// Updates the caller's row through the reference. Erasing first keeps the marker visible when the
// letter of the row already marked is pressed.
void move_marker(int& marked, int row) {
    put_cells(marked, MARKER_COL, ' ', ScreenAttrs::PLAIN, 1);
    put_cells(row, MARKER_COL, Cp437::MARKER, ScreenAttrs::HIGHLIGHT, 1);
    marked = row;
}

} // namespace

void choose_colour_scheme() {
    clear_work_area();
    VioSetCurType(&cursor_shapes.hidden, 0);
    draw_screen();
    int marked = FIRST_ROW;
    put_cells(marked, MARKER_COL, Cp437::MARKER, ScreenAttrs::HIGHLIGHT, 1);
    VioSetCurPos(13, 28, 0);

    for (;;) {
        switch (read_key("colours")) {
        case Key::UP:
            // The marker stops at either end instead of wrapping round, which keeps the table
            // index between 0 and 3.
            if (marked == FIRST_ROW)
                beep();
            else
                move_marker(marked, marked - 1);
            break;
        case Key::DOWN:
            if (marked == LAST_ROW)
                beep();
            else
                move_marker(marked, marked + 1);
            break;
        case Key::A: move_marker(marked, 13); break;
        case Key::B: move_marker(marked, 14); break;
        case Key::C: move_marker(marked, 15); break;
        case Key::D: move_marker(marked, 16); break;
        case Key::ENTER:
            // With the marker on row 15, 15 - 13 = 2 picks scheme C.
            set_field(settings.colour_scheme, SCHEMES[marked - FIRST_ROW].text);
            return;
        case Key::ESC: abort_install(AbortReason::USER_STOP);
        default: beep(); break;
        }
    }
}
