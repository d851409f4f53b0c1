// Keys typed at the terminal screen, as bytes for the line: the machine's
// keyboard gives a character, or 0 and the scan code of a key without one
// (the arrows go out as the ANSI sequences boards expect, the others are
// dropped); a terminal gives its own bytes, which go out as they are. The
// hang-up key (F10) is never sent.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace standin {

struct KeyAction {
    std::string to_line;
    bool hang_up = false; // what follows the hang-up key is not taken
};

class KeyInput {
  public:
    // machine_keys: the machine's key pipe; else a terminal.
    explicit KeyInput(bool machine_keys) : machine_(machine_keys) {}
    KeyAction take(std::string_view bytes);
    // What was held back as the possible start of the hang-up key, when no
    // more of it came: a lone Esc.
    std::string flush() { return std::exchange(partial_, {}); }

  private:
    bool machine_;
    bool scan_next_ = false; // a 0 came: the scan code follows
    std::string partial_;    // a terminal's sequence that may be the hang-up key
};

} // namespace standin
