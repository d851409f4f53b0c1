// A program with scripted keys: its output without the marks of its key
// waits, and at each mark the script's next key (key_wait_mark.hpp). A
// script that holds for a text the program has not shown looks again at
// what it shows since, for a bounded time.
#pragma once

#include "machine/programs/key_wait_mark.hpp"

#include <chrono>
#include <cstddef>
#include <optional>

namespace machine {

class ConsoleSink;
class Machine;

class ScriptedWaits {
  public:
    explicit ScriptedWaits(Machine& m) : m_(m) {}
    // Shows the program's output and types a key at each of its waits.
    void output(ConsoleSink& sink, const char* data, std::size_t n);
    // Nothing came from the program for a while: a held script that has
    // waited too long ends the host.
    void quiet();

  private:
    Machine& m_;
    KeyWaitMarks marks_;
    std::optional<std::chrono::steady_clock::time_point> held_since_;
};

} // namespace machine
