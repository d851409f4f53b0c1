// The terminal screen: what comes from the line is shown, what is typed goes
// to it, until the hang-up key (which drops DTR: on a line without
// modem-control lines, a pseudo-terminal, by setting the rate 0 for a
// moment) or the end of the keyboard's input.
#pragma once

#include "ansi_output.hpp"
#include "port_device.hpp"

#include <string>

namespace standin {

struct TerminalSetup {
    std::string port;
    long rate = 0;
    bool monochrome = false;
    Encoding encoding = Encoding::Cp437;
    bool machine_keys = true; // the keys come from the machine's key pipe
    bool modem_lines = false; // the device has DTR and DCD
    bool key_waits = false;   // announce each key wait (key_wait.hpp)
};

// Runs the terminal screen on an open, set-up device. A device that hangs
// up leaves the screen up, saying so, until the hang-up key. With announced
// key waits, it waits for a key once the line has had its say: it is quiet,
// and a command sent to a modem has its result.
void run_terminal(PortDevice& device, const TerminalSetup& setup);

} // namespace standin
