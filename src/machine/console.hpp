// The DOS console: teletype output at the cursor (CR, LF, BS, BEL, TAB,
// scrolling with attribute 07h), as DOS shows what a program prints, and the
// ANSI sequences a DOS console driver understands, so that a program can
// clear the screen, place text and choose its colours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace machine {

class Machine;

class Console {
  public:
    explicit Console(Machine& m) : m_(m) {}
    void write(const char* data, std::size_t n);
    void clear(); // the command processor's cls

  private:
    enum class State { Text, Escape, Sequence };

    void put(std::uint8_t ch);
    // ESC [ params final: the sequence collected in params_ (console_ansi.cpp).
    void apply_sequence(char final);

    Machine& m_;
    State state_ = State::Text;
    std::string params_;
    // Set by a colour sequence: printed characters take it (else a cell keeps
    // its attribute, as the BIOS teletype output does).
    std::optional<std::uint8_t> attr_;
    int saved_row_ = 0, saved_col_ = 0;
};

} // namespace machine
