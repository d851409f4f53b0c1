/*
 * Prompts for a communications port until one passes, then stores it in the global settings. Each
 * round edits the text in place, has it parsed, and probes for the port only if the parse found it
 * usable. A rejected text goes to the error screen, which either ends the installation or comes
 * back for another round.
 */
#include "comms/port_entry.hpp"

#include "comms/port_probe.hpp"
#include "comms/port_screens.hpp"
#include "comms/port_text.hpp"
#include "console/line_editor.hpp"
#include "console/screen.hpp"
#include "driver/letter_case.hpp"
#include "driver/settings.hpp"

#include <cstdio>

namespace {

constexpr std::uint16_t FIELD_WIDTH = PORT_FIELD_WIDTH;
constexpr int FIELD_ROW = 7;
constexpr int FIELD_COL = 33;

void edit_port_text(char (&text)[FIELD_WIDTH]) {
    clear_work_area();
    VioSetCurType(&cursor_shapes.normal, 0);
    show_port_help();
    const BYTE bright = ScreenAttrs::BRIGHT;
    VioWrtNAttr(&bright, FIELD_WIDTH, FIELD_ROW, FIELD_COL, 0);
    // edit_line takes its field position from the cursor, so the cursor must be placed last, after
    // the help is drawn.
    VioSetCurPos(FIELD_ROW, FIELD_COL, 0);
    edit_line(text, FIELD_WIDTH, "port");
    upper_case(text);
}

void accept(const char* text, const PortRequest& request) {
    if (settings.protected_mode) {
        // A lone character is a port number; the device is COMn.
        const char* prefix = text[1] == '\0' ? "COM" : "";
        // Typing "3" stores "COM3"; a longer text such as "COM3" is stored as typed.
        std::snprintf(settings.port_name, sizeof settings.port_name, "%s%s", prefix, text);
        settings.port_number = 0;
        return;
    }
    set_field(settings.port_name, text);
    // Without a comma, port_number keeps its earlier value.
    if (request.address_form) settings.port_number = request.comma_number;
}

} // namespace

void enter_port() {
    // Declared outside the loop so that a rejected text comes back as the next proposal.
    char text[FIELD_WIDTH] = "COM1";
    for (;;) {
        edit_port_text(text);
        const PortRequest request = read_port_text(text);
        if (request.usable && validate_port(request.number, text) == 1) {
            accept(text, request);
            return;
        }
        show_invalid_port(text);
    }
}
