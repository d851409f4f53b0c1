#include "comms/dial.hpp"

#include "comms/box.hpp"
#include "console/choosers.hpp"
#include "console/screen.hpp"
#include "driver/settings.hpp"

void choose_dial_method() {
    clear_work_area();
    write_at(4, 19, 0, ScreenAttrs::box, "Select the dialing method you want to use:");
    draw_box(7, 32, 10, 47);
    write_at(8, 23, 0, ScreenAttrs::bright, "Select:");
    write_at(8, 34, 0, ScreenAttrs::bright, "Tone dialing");
    write_at(9, 34, 0, ScreenAttrs::bright, "Pulse dialing");
    write_at(13, 25, 1, ScreenAttrs::bright, "Use %c %c, then press ENTER", Cp437::ArrowUp,
             Cp437::ArrowDown);
    const TwoRowChooser chooser{8, 9, 33, Key::KeyT, Key::KeyP, false, 13, 51};
    settings.dial_method = run_two_row_chooser(chooser) == 0 ? 'T' : 'P';
}
