// What the person typed on the terminal while the program was busy or a key
// script was still playing: keys and disk keys in the order typed. A disk
// key acts only where the program reads a key, after the keys typed before
// it have been taken, so that a disk changed ahead is not found by the work
// those keys start.
#pragma once

#include "machine/keyboard.hpp"

#include <deque>
#include <functional>

namespace machine {
class Machine;
}

namespace frontend {

class TypeAhead {
  public:
    void key(machine::KeyStroke k) { items_.push_back({false, k}); }
    void disk_key() { items_.push_back({true, {}}); }
    bool empty() const { return items_.empty(); }

    // At a key wait: the disk keys up to the first key act (disk_key is
    // called for each), then that key and the keys typed after it, up to
    // the next disk key, go into the machine's queue. True when a key went
    // into the queue.
    bool play(machine::Machine& m, const std::function<void()>& disk_key);

  private:
    struct Item {
        bool disk_key;
        machine::KeyStroke key;
    };
    std::deque<Item> items_;
};

} // namespace frontend
