// The command lines a person (or a script) types to a modem, picked out of
// the keys as they go to the line: AT ... CR, and A/ (which a modem takes
// at once), found as a modem finds them after whatever came before.
// Backspace takes a character back, as the modem does.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace standin {

class TypedCommands {
  public:
    // The command lines the keys complete.
    std::vector<std::string> take(std::string_view keys);

  private:
    enum class State { Idle, GotA, InLine };
    State state_ = State::Idle;
    std::string line_;
};

} // namespace standin
