// Installed programs: which host command runs when a program file on an
// emulated drive is started.
#pragma once

#include "machine/config.hpp"

#include <map>
#include <string>

namespace machine {

class Programs {
  public:
    explicit Programs(const MachineConfig& cfg);
    // The host command for a DOS program file name (any case), or nullptr.
    const std::string* command_for(const std::string& dos_name) const;

  private:
    std::map<std::string, std::string> map_;
};

} // namespace machine
