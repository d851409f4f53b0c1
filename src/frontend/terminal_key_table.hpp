// The byte sequences terminals send for keys, each with the PC key it
// stands for: the sequences of the common terminals (xterm, rxvt, the Linux
// console, screen, tmux; the modifier forms included), with the terminal's
// own terminfo definitions on top.
#pragma once

#include "frontend/terminal_key.hpp"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace frontend {

struct KeySequence {
    std::string bytes;
    TermKey key;
};

class KeyTable {
  public:
    enum class Match {
        None,       // no sequence starts with the bytes
        Prefix,     // the start of one or more longer sequences
        Full,       // one sequence, and no longer one starts with it
        FullPrefix, // one sequence, and the start of longer ones too
    };

    // The common terminals' sequences.
    static KeyTable common();
    // The common table with a terminal's key capabilities (terminfo name and
    // bytes) on top; names the table does not know are left out.
    static KeyTable for_terminal(const std::vector<std::pair<std::string, std::string>>& caps);

    // Adds a sequence, or gives an existing one a new key.
    void add(std::string bytes, TermKey key);
    Match match(std::string_view bytes, TermKey* key) const;
    const std::vector<KeySequence>& sequences() const { return sequences_; }

  private:
    std::vector<KeySequence> sequences_; // sorted by bytes
};

} // namespace frontend
