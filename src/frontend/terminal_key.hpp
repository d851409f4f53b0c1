// One decoded terminal key: a PC keystroke, or what the host itself acts on.
#pragma once

#include "machine/keyboard.hpp"

namespace frontend {

struct TermKey {
    enum class Kind {
        Key,       // key: the PC keystroke
        DiskCycle, // Ctrl+F4 (or F12): change the disk in the removable drive
        None,      // nothing (yet), or a sequence that means no PC key
        Closed,    // the input has ended
    };
    Kind kind = Kind::None;
    machine::KeyStroke key;
    bool operator==(const TermKey&) const = default;
};

} // namespace frontend
