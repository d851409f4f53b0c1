// Installed programs: which host command runs when a program file on an
// emulated drive is started, and how its command tail becomes arguments.
#pragma once

#include "machine/config.hpp"

#include <map>
#include <string>
#include <vector>

namespace machine {

class Programs {
  public:
    explicit Programs(const MachineConfig& cfg);
    // The host command for a DOS program file name (any case), or nullptr.
    const std::string* command_for(const std::string& dos_name) const;

  private:
    std::map<std::string, std::string> map_;
};

// A command tail split into arguments as a C run-time's start-up code does:
// blanks and tabs separate, double quotes group ("setport COM2" is one
// argument), backslashes are literal except before a double quote.
std::vector<std::string> split_command_tail(const std::string& tail);

// A host command's own words: split on blanks and tabs, no quoting.
std::vector<std::string> command_words(const std::string& command);

} // namespace machine
