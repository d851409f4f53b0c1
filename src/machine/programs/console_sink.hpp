// A started program's output on the emulated console: host programs end
// lines with LF alone, the console wants CR LF. The front end gets the bytes
// as they came, and a chance to show them.
#pragma once

#include <cstddef>
#include <string>

namespace machine {

class Machine;

class ConsoleSink {
  public:
    explicit ConsoleSink(Machine& m) : m_(m) {}
    void put(const char* data, std::size_t n);

  private:
    Machine& m_;
    char last_ = 0;
};

// Host text (lines ending in LF) on the machine's console, as a command's
// output shows.
void show_on_console(Machine& m, const std::string& text);

} // namespace machine
