// setport on a real port: the host serial device the machine gave COMn is
// set to the settings' bit rate, 8N1, raw, with DTR and RTS raised, and a
// modem is asked for its "OK".
#pragma once

#include "settings_reader.hpp"

#include <string>

namespace standin {

// The modem record that has no modem on the line: no command is sent.
inline constexpr const char* DIRECT_CABLED = "Direct-cabled (no modem)";

// How long a modem has to answer "AT".
inline constexpr int ANSWER_MILLISECONDS = 2000;

// The host device behind a port text ("COM2" -> $TL5_COM2_DEVICE), empty
// for a modelled port or a text that names no COM port. Only the machine's
// mapping is used: the text never becomes a path.
std::string device_for_port(const std::string& port);

struct SetportResult {
    std::string device;       // the host device set up
    std::string error;        // why the device is unusable; empty: it was set up
    long bit_rate = 0;        // the rate set
    bool modem_lines = false; // DTR and RTS raised; false: the device has none
    bool modem = false;       // "AT" CR was sent
    bool answered = false;    // "OK" came back in time
    bool hung_up = false;     // the far end hung up instead of answering
    std::string reply;        // what came back
    bool ok() const { return error.empty(); }
};

// Sets up the device for the settings. The device is held exclusively while
// this runs; the line settings and the raised lines stay afterwards.
SetportResult set_up_port(const std::string& device, const PortSettings& settings);

} // namespace standin
