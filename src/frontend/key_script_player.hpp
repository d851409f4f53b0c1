// A key script played into a machine, the same way on both front ends: at
// each key wait, the items up to the next key act (disk changes, waits for
// a text), then the key is typed. A script that cannot be played on the
// machine's drives is refused before anything runs.
#pragma once

#include "frontend/key_script.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace machine {
class Drives;
class Machine;
class Screen;
} // namespace machine

namespace frontend {

// Whether a row of the screen shows this UTF-8 text.
bool screen_shows(const machine::Screen& screen, std::string_view text);

class KeyScriptPlayer {
  public:
    // Throws KeyScriptError naming the first `disk` item that names a disk
    // these drives lack.
    KeyScriptPlayer(std::vector<ScriptItem> script, const machine::Drives& drives);

    enum class Step {
        Typed, // a key went into the keyboard
        Held,  // a wait item's text is not on the screen (held_for())
        Ended, // nothing is left to type
    };
    // At a key wait: plays the items before the next key, then types it. A
    // wait item holds the rest until its text is on the screen.
    Step type_next(machine::Machine& m);
    // The text a held script waits for.
    const std::string& held_for() const { return script_[next_].text; }

    std::size_t items_left() const { return script_.size() - next_; }
    // Whether a key is left to type.
    bool has_keys() const;

  private:
    std::vector<ScriptItem> script_;
    std::size_t next_ = 0;
};

} // namespace frontend
