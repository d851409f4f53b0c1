#include "settings_summary.hpp"

namespace standin {

namespace {

std::string dialing(const PortSettings& s) {
    return s.dial_method == 'T' ? "tone" : "pulse";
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

ScreenSection setport_section(const std::string& port, const PortSettings& s) {
    return {"setport " + port,
            {{"Port", s.port + ", as the settings file names it"},
             {"Set up", std::to_string(s.baud_rate) + " baud, " + dialing(s) + " dialing" +
                            (s.modem.empty() ? "" : ", for the " + s.modem)}}};
}

SummaryScreen summary_screen(const std::string& port, const PortSettings& s, bool wait_for_key) {
    SummaryScreen screen;
    screen.title = "TelvoraLink/5 port set-up";
    screen.sections = {settings_section(s), setport_section(port, s)};
    screen.prompt =
        wait_for_key ? "The port is set up. Press any key to end." : "The port is set up.";
    screen.monochrome = s.colours == "mono";
    return screen;
}

} // namespace standin
