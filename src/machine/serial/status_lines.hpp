// The modem-status lines a device raises towards the terminal (the UART's
// modem status register shows them), and the lines the terminal raises.
#pragma once

namespace machine {

struct StatusLines {
    bool cts = false; // clear to send
    bool dsr = false; // data set ready
    bool ri = false;  // ring indicator
    bool dcd = false; // data carrier detect
    bool operator==(const StatusLines&) const = default;
};

} // namespace machine
