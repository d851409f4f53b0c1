/*
 * Draws two questions on a cleared work area and passes each to ask_yes_no with its own Store
 * action; neither function looks at the answer itself.
 */
#include "destination/versions.hpp"

#include "console/choosers.hpp"
#include "console/screen.hpp"
#include "driver/settings.hpp"

void ask_versions() {
    // In protected mode the text announces the OS/2 version and offers DOS as the extra one;
    // otherwise the two names swap.
    const bool os2 = settings.protected_mode;
    clear_work_area();
    write_at(4, 5, 0, ScreenAttrs::BOX,
             "In a moment, the %s version of TelvoraLink/5 will be installed",
             os2 ? "OS/2" : "DOS");
    write_at(5, 5, 0, ScreenAttrs::BOX, "onto your hard or floppy disk.");
    write_at(7, 15, 0, ScreenAttrs::BOX, "Do you want the %s version to be installed, too?",
             os2 ? "DOS" : "OS/2");
    ask_yes_no(10, 37, StoreVersions, true, "versions");
}

void ask_optional_files() {
    clear_work_area();
    write_at(4, 5, 0, ScreenAttrs::BOX,
             "All files needed for normal use will be copied, but to conserve disk");
    write_at(5, 5, 0, ScreenAttrs::BOX, "space, scripts and other non-essential files will not.");
    write_at(7, 5, 0, ScreenAttrs::BOX,
             "Do you want scripts and other non-essential files to be copied, too?");
    wait_seconds(1);
    ask_yes_no(10, 37, StoreOptional, true, "optional");
}
