// One emulated PC: every piece of emulated state, in one object that tests
// can build, drive and inspect. Nothing here knows about the installer.
#pragma once

#include "machine/clock.hpp"
#include "machine/config.hpp"
#include "machine/console.hpp"
#include "machine/drives/drives.hpp"
#include "machine/frontend.hpp"
#include "machine/keyboard.hpp"
#include "machine/memory.hpp"
#include "machine/programs/programs.hpp"
#include "machine/records/activity_log.hpp"
#include "machine/screen.hpp"
#include "machine/serial/serial.hpp"

namespace machine {

class Machine {
  public:
    // The drives hold the media opened for them, and mount the rest; the
    // serial lines likewise take their sockets or open their own.
    explicit Machine(const MachineConfig& cfg, Media media = {}, LineSockets lines = {});
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    const MachineConfig config;
    ActivityLog activity; // before the parts that report to it
    Screen screen;
    Keyboard keyboard;
    Drives drives;
    Clock clock;
    Memory memory;
    SerialHardware serial;
    Programs programs;
    Console console;

    unsigned beeps = 0;
    bool break_ignored = false; // SIGINT ignored: Ctrl+C / Ctrl+Break are plain keys
    FrontEnd* frontend = nullptr;

    bool protected_mode() const { return config.os2; }
    // Blocks (through the front end) until a key is there, then takes it.
    KeyStroke read_key();
    // Takes a key if one is there.
    bool poll_key(KeyStroke& out);
    void beep();
    // Lets the front end show changes and take input without blocking.
    void poll();

  private:
    KeyStroke take_key();
};

} // namespace machine
