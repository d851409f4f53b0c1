// The stand-in's keys: from a terminal, or from the keyboard of the
// emulated machine, which hands keys to the programs it starts through a
// pipe (a character, or 0 and the scan code). A headless machine whose key
// script has no key left gives no keyboard (standard input /dev/null): then
// there is nothing to wait for.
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

// A terminal as a terminal screen reads it: raw while this lives.
class RawKeyboard {
  public:
    RawKeyboard();
    ~RawKeyboard();
    RawKeyboard(const RawKeyboard&) = delete;
    RawKeyboard& operator=(const RawKeyboard&) = delete;

  private:
    bool raw_ = false;
    termios saved_{};
};

} // namespace standin
