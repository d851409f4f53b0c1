/*
 * Turns the parsed settings and the result of the port set-up into the titled sections and the
 * prompt of a SummaryScreen. summary_screen puts the settings section first and the setport
 * section second; the second takes its device rows from device_lines when a result is passed in.
 * Text goes in as it stands: cutting, wrapping and replacing control bytes is left to layout_rows.
 */
#include "settings_summary.hpp"

namespace standin {

namespace {

// Tests for 'T' alone, so any other dial_method reads as pulse.
std::string dialing(const PortSettings& s) {
    return s.dial_method == 'T' ? "tone" : "pulse";
}

// What was set and seen on a host serial device.
std::vector<ScreenLine> device_lines(const SetportResult& r) {
    std::vector<ScreenLine> lines{{"Device", r.device}};
    // A failed set-up ends the list here, because the rate, line and modem fields may still hold
    // their defaults.
    if (!r.ok()) {
        lines.push_back({"Problem", r.error});
        return lines;
    }
    lines.push_back({"Line", std::to_string(r.bit_rate) + " baud, 8N1, raw"});
    lines.push_back({"DTR, RTS", r.modem_lines ? "raised"
                                               : "not raised: the device has no modem-control "
                                                 "lines"});
    // Tested first: without a modem no AT was sent, and answered and hung_up say nothing.
    if (!r.modem)
        lines.push_back({"Modem", "none on the line, no command sent"});
    else if (r.answered)
        lines.push_back({"Modem", "answered OK to AT"});
    else if (r.hung_up)
        lines.push_back(
            {"Modem", "the far end hung up" + (r.reply.empty() ? std::string(" before it answered")
                                                               : " after \"" + r.reply + "\"")});
    else
        lines.push_back({"Modem", "no OK to AT within 2 seconds" +
                                      (r.reply.empty() ? "" : " (it sent \"" + r.reply + "\")")});
    return lines;
}

} // namespace

ScreenSection settings_section(const PortSettings& s) {
    return {"Settings file ins_$$$",
            {{"Port", s.port},
             {"Port number", std::to_string(s.port_number)},
             {"Modem", s.modem.empty() ? "(none)" : s.modem},
             {"Baud rate", std::to_string(s.baud_rate)},
             {"Dialing", dialing(s)},
             {"Colours", s.colours == "mono" ? "monochrome" : s.colours}}};
}

ScreenSection setport_section(const std::string& port, const PortSettings& s,
                              const SetportResult* device) {
    ScreenSection section{
        "setport " + port,
        {{"Port", s.port + ", as the settings file names it"},
         {"Set up", std::to_string(s.baud_rate) + " baud, " + dialing(s) + " dialing" +
                        (s.modem.empty() ? "" : ", for the " + s.modem)}}};
    // The temporary vector lives as long as the loop, so its lines can be moved out instead of
    // copied.
    if (device != nullptr)
        for (ScreenLine& line : device_lines(*device)) section.lines.push_back(std::move(line));
    return section;
}

SummaryScreen summary_screen(const std::string& port, const PortSettings& s, bool wait_for_key,
                             const SetportResult* device, bool terminal_offered) {
    SummaryScreen screen;
    screen.title = "TelvoraLink/5 port set-up";
    screen.sections = {settings_section(s), setport_section(port, s, device)};
    // A null device counts as set up. So does a modem that hung up or stayed silent, since
    // set_up_port leaves the error empty for both.
    const std::string outcome = device != nullptr && !device->ok() ? "The port could not be set up."
                                                                   : "The port is set up.";
    screen.prompt = !wait_for_key      ? outcome
                    : terminal_offered ? outcome + " Press T for the terminal screen, any other "
                                                   "key to end."
                                       : outcome + " Press any key to end.";
    screen.monochrome = s.colours == "mono";
    return screen;
}

} // namespace standin
