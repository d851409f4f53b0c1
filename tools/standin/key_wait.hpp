// The stand-in's keys: from a terminal, or from the keyboard of the
// emulated machine, which hands keys to the programs it starts through a
// pipe (a character, or 0 and the scan code). A headless machine whose key
// script has no key left gives no keyboard (standard input /dev/null): then
// there is nothing to wait for. In the web build, where tl5prog runs inside
// the page's program, the keys are the machine's keyboard as it hands them
// to that program (key_wait_web.cpp).
#pragma once

#include <string>
#include <termios.h>

namespace standin {

// Standard input is a terminal or the machine's key pipe.
bool keyboard_attached();
// The machine's key pipe, rather than a terminal.
bool machine_keyboard();

// The host types the key script's keys at the key waits a program
// announces (it says so in the environment): before each read of a key,
// the program announces it on its output, after what it shows.
bool key_waits_announced();
void announce_key_wait();

// Reads one key and gives its bytes (a terminal without echo and line
// buffering); empty at the end of the input.
std::string read_key();
// What has been typed, once a wait (port_device.hpp) says there is some:
// the bytes as they come, empty at the end of the input.
std::string read_typed();

// A terminal as a terminal screen reads it: raw while this lives (the
// machine's keyboard needs nothing of the kind).
class RawKeyboard {
  public:
    RawKeyboard();
    ~RawKeyboard();
    RawKeyboard(const RawKeyboard&) = delete;
    RawKeyboard& operator=(const RawKeyboard&) = delete;

  private:
    // The web build's keyboard has no modes: it leaves them unused.
    [[maybe_unused]] bool raw_ = false;
    [[maybe_unused]] termios saved_{};
};

} // namespace standin
