// The modem chooser: a scrolling list of the catalogue, then the questions
// that the chosen record leaves open (baud rate, dialing method, port).
#pragma once

#include "comms/modem_catalogue.hpp"

// Runs the dialog until a record is taken; fills modem_name, baud_rate,
// modem_notice, dial_method and port_name (and may lower versions).
void choose_modem();
// The 15 names from record top on, and the "more:" indicator.
void draw_modem_page(int top);
// Takes the record's fixed answers into the settings and asks for the open ones.
void take_modem_record(const ModemRecord& record);
