// Terminal input decoded to the keys of a US PC keyboard: escape sequences
// of the common terminals through one table, plain bytes through the
// keyboard map, UTF-8 characters through code page 437.
#pragma once

#include "frontend/byte_source.hpp"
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
};

class KeyDecoder {
  public:
    // How long the rest of an escape sequence may take to arrive before a
    // lone ESC counts as the Esc key.
    static constexpr int SEQUENCE_MS = 100;

    explicit KeyDecoder(ByteSource& source) : source_(source) {}
    // Waits up to timeout_ms for the first byte of a key.
    TermKey next(int timeout_ms);

  private:
    int take(int timeout_ms);
    TermKey escape();
    TermKey utf8(int lead);

    ByteSource& source_;
    int pushed_back_ = ByteSource::NONE;
};

} // namespace frontend
