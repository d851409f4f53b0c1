// The emulated PC a tool runs the installer's decoder on: no drives, no
// limit on far memory. It is the bound machine for as long as it lives.
#pragma once

#include "machine/machine.hpp"

namespace tl5pack {

class ToolMachine {
  public:
    ToolMachine();
    ~ToolMachine();
    ToolMachine(const ToolMachine&) = delete;
    ToolMachine& operator=(const ToolMachine&) = delete;

  private:
    machine::Machine machine_;
};

} // namespace tl5pack
