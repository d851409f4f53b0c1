// How a host program that takes its keys from the key script says that it
// waits for one: the host sets KEY_WAITS_VARIABLE in its environment, and
// the program writes KEY_WAIT_MARK on its output (an application command,
// ESC _ ... ESC \, which consoles do not show) each time before it reads a
// key. The host takes the mark out of the output, records the screen as it
// is then, and types the script's next key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace machine {

inline constexpr const char* KEY_WAITS_VARIABLE = "TL5_KEY_WAITS";
inline constexpr std::string_view KEY_WAIT_MARK = "\x1b_tl5 key-wait\x1b\\";

// Splits a program's output into text and marks, in order; a mark split
// across two pieces of output is held back until it is whole.
class KeyWaitMarks {
  public:
    struct Piece {
        std::string text;  // output to show
        bool mark = false; // a key wait follows the text
    };
    // The text before each mark, with mark set, and then the rest.
    std::vector<Piece> split(std::string_view output);

  private:
    std::string held_;
};

} // namespace machine
