/*
 * Lets the user pick a catalogue record from a scrolling page of names, then copies its answers
 * into settings. pick_record reads keys and hands them to the key_ functions, which keep
 * selection, top and marker_row in step by moving the marker, redrawing the names or both. A
 * record that check_modem_choice turns down starts the list afresh from its first entry.
 * take_modem_record then asks for whatever the accepted record leaves open.
 */
#include "comms/modem_chooser.hpp"

#include "comms/baud.hpp"
#include "comms/box.hpp"
#include "comms/dial.hpp"
#include "comms/modem_check.hpp"
#include "comms/port_entry.hpp"
#include "console/choosers.hpp"
#include "console/screen.hpp"
#include "driver/abort.hpp"
#include "driver/settings.hpp"

#include <cstring>

namespace {

constexpr int LAST = MODEM_COUNT - 1;
// 62 - 15 = 47, so the last page shows records 47 to 61.
constexpr int LAST_TOP = MODEM_COUNT - MODEM_PAGE;
constexpr int FIRST_ROW = 5;
constexpr int LAST_ROW = FIRST_ROW + MODEM_PAGE - 1;
constexpr int NAME_COL = 23;
constexpr int NAME_CELLS = 35;

// The list's position; marker_row is always FIRST_ROW + selection - top.
int selection;
int top;
int marker_row;

void start_list() {
    VioSetCurType(&cursor_shapes.hidden, 0);
    clear_work_area();
    write_at(2, 10, 0, ScreenAttrs::BOX,
             "Select the modem or communications device you will be using:");
    draw_box(4, 21, 20, 58);
    write_at(22, 22, 1, ScreenAttrs::BRIGHT, "Use %c %c PgUp PgDn, then press ENTER",
             Cp437::ARROW_UP, Cp437::ARROW_DOWN);
    selection = 0;
    top = 0;
    draw_modem_page(top);
    marker_row = FIRST_ROW;
    marked_row = FIRST_ROW;
    move_list_marker<22>(FIRST_ROW);
}

void place_marker(int row) {
    marker_row = row;
    move_list_marker<22>(static_cast<std::int16_t>(row));
}

void key_up() {
    if (selection == 0) return beep();
    --selection;
    // On the top row the marker stays put and the names scroll by one instead.
    if (marker_row == FIRST_ROW)
        draw_modem_page(--top);
    else
        place_marker(marker_row - 1);
}

void key_down() {
    if (selection == LAST) return beep();
    ++selection;
    if (marker_row == LAST_ROW)
        draw_modem_page(++top);
    else
        place_marker(marker_row + 1);
}

void key_home() {
    if (selection == 0) return beep();
    if (marker_row == FIRST_ROW) return;
    // Goes to the top of the visible page, not of the list: with top 10 and the marker on row 9,
    // selection goes from 14 to 10.
    selection -= marker_row - FIRST_ROW;
    place_marker(FIRST_ROW);
}

void key_end() {
    if (selection == LAST) return beep();
    // Adds 0 when the marker is on the last row already.
    selection += LAST_ROW - marker_row;
    place_marker(LAST_ROW);
}

void key_page_up() {
    if (selection == 0) return beep();
    selection -= MODEM_PAGE;
    top -= MODEM_PAGE;
    // Past 15 the marker keeps its row, and top stays above 0, as the two differ by at most 14.
    // From 31 the move ends at 16; from 30 it would be 15, so the list goes to its first record.
    if (selection > MODEM_PAGE) {
        draw_modem_page(top);
        return;
    }
    selection = 0;
    top = 0;
    draw_modem_page(top);
    place_marker(FIRST_ROW);
}

void key_page_down() {
    if (selection == LAST) return beep();
    selection += MODEM_PAGE;
    top += MODEM_PAGE;
    // From 30 the move ends at 45, as 60 is below 61; from 31 it would be 46, so the list goes to
    // its last record.
    if (selection + MODEM_PAGE < LAST) {
        draw_modem_page(top);
        return;
    }
    selection = LAST;
    top = LAST_TOP;
    draw_modem_page(top);
    place_marker(LAST_ROW);
}

// Runs the list until Enter; the index under the marker.
int pick_record() {
    start_list();
    for (;;) {
        switch (read_key("modem")) {
        case Key::UP: key_up(); break;
        case Key::DOWN: key_down(); break;
        case Key::HOME: key_home(); break;
        case Key::END: key_end(); break;
        case Key::PG_UP: key_page_up(); break;
        case Key::PG_DN: key_page_down(); break;
        case Key::ESC: abort_install(AbortReason::USER_STOP);
        case Key::ENTER: return selection;
        default: beep(); break;
        }
    }
}

} // namespace

// first has to be 0 to LAST_TOP, since 15 records are read from there on.
void draw_modem_page(int first) {
    // The three texts are equally wide, so each fully covers the one before.
    const char* more = "more: \x19  ";
    if (first > 0 && first + MODEM_PAGE - 1 < LAST)
        more = "more: \x19 \x18";
    else if (first + MODEM_PAGE - 1 == LAST)
        more = "more: \x18  ";
    // Padding and cutting to 35 cells lets a short name wipe a longer one and keeps names off the
    // frame at column 58.
    for (int i = 0; i < MODEM_PAGE; ++i)
        write_at(FIRST_ROW + i, NAME_COL, 0, ScreenAttrs::BRIGHT, "%-*.*s", NAME_CELLS, NAME_CELLS,
                 modem_catalogue[first + i].name);
    write_at(20, 60, 0, ScreenAttrs::HIGHLIGHT, "%s", more);
}

void take_modem_record(const ModemRecord& record) {
    static_assert(sizeof settings.modem_name == sizeof record.name);
    std::memcpy(settings.modem_name, record.name, sizeof settings.modem_name);
    const std::int32_t baud = settings.protected_mode ? record.os2_baud : record.dos_baud;
    if (baud != 0)
        settings.baud_rate = baud;
    else
        choose_baud();
    settings.modem_notice = record.notice;
    switch (record.dial_rule) {
    case Ask: choose_dial_method(); break;
    case Tone: settings.dial_method = 'T'; break;
    case Pulse: settings.dial_method = 'P'; break;
    default: break;
    }
    if (std::strcmp(record.port_text, "RP") == 0)
        enter_port();
    else
        set_field(settings.port_name, record.port_text);
}

void choose_modem() {
    int index = pick_record();
    while (!check_modem_choice(index)) index = pick_record();
    take_modem_record(modem_catalogue[index]);
}
