// A key script played into a machine, the same way on both front ends: at
// each key wait, the items up to the next key act (disk changes), then the
// key is typed. A script that cannot be played on the machine's drives is
// refused before anything runs.
#pragma once

#include "frontend/key_script.hpp"

#include <cstddef>
#include <vector>

namespace machine {
class Drives;
class Machine;
} // namespace machine

namespace frontend {

class KeyScriptPlayer {
  public:
    // Throws KeyScriptError naming the first `disk` item that names a disk
    // these drives lack.
    KeyScriptPlayer(std::vector<ScriptItem> script, const machine::Drives& drives);

    // At a key wait: plays the items before the next key, then types it.
    // False when the script ran out before a key.
    bool type_next(machine::Machine& m);

    std::size_t items_left() const { return script_.size() - next_; }

  private:
    std::vector<ScriptItem> script_;
    std::size_t next_ = 0;
};

} // namespace frontend
