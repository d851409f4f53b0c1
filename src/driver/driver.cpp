/*
 * Runs the installation in a fixed order: start-up, questions, copying, hand-off. The space check
 * needs the earlier answers on versions, optional files and destination, so it cannot move ahead
 * of them.
 */
#include "driver/driver.hpp"

#include "comms/modem_chooser.hpp"
#include "console/screen.hpp"
#include "destination/colour_scheme.hpp"
#include "destination/destination.hpp"
#include "destination/disk_space.hpp"
#include "destination/versions.hpp"
#include "driver/settings.hpp"
#include "driver/startup.hpp"
#include "engine/install.hpp"
#include "handoff/handoff.hpp"

int installer_main() {
    start_up();
    draw_title_frame();
    ask_versions();
    ask_optional_files();
    ask_destination();
    // ask_destination has set floppy_target by now.
    if (!settings.floppy_target) check_disk_space();
    choose_modem();
    if (settings.monochrome)
        set_field(settings.colour_scheme, "mono");
    else
        choose_colour_scheme();
    install_files();
    return hand_off();
}
