// The DOS console: teletype output at the cursor (CR, LF, BS, BEL, TAB,
// scrolling with attribute 07h), as DOS shows what a program prints.
#pragma once

#include <cstddef>

namespace machine {

class Machine;

class Console {
  public:
    explicit Console(Machine& m) : m_(m) {}
    void write(const char* data, std::size_t n);
    void clear(); // the command processor's cls

  private:
    Machine& m_;
};

} // namespace machine
