// The keyboard: a queue of (character code, scan code) pairs and the shift
// state. Terminals do not report lock states, so the machine keeps them.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace machine {

struct KeyStroke {
    std::uint8_t ch = 0;
    std::uint8_t scan = 0;
    bool operator==(const KeyStroke&) const = default;
};

class Keyboard {
  public:
    static constexpr std::uint16_t INSERT_ON = 0x0080;
    static constexpr std::uint8_t SCAN_INS = 82;

    void push(KeyStroke k) { queue_.push_back(k); }
    bool empty() const { return queue_.empty(); }
    std::size_t size() const { return queue_.size(); }
    // Taking the Ins key flips the Insert toggle, as the BIOS does when the
    // key is pressed.
    KeyStroke pop() {
        KeyStroke k = queue_.front();
        queue_.pop_front();
        if (k.scan == SCAN_INS && (k.ch == 0 || k.ch == 0xE0)) shift_state ^= INSERT_ON;
        return k;
    }
    void clear() { queue_.clear(); }

    std::uint16_t shift_state = 0;
    // The name of the question that the program's key reads answer, as the
    // program gave it; empty when it named none. Front ends show it, log it
    // and answer by it.
    std::string question;

  private:
    std::deque<KeyStroke> queue_;
};

} // namespace machine
