// Terminal input decoded to the keys of a US PC keyboard: escape sequences
// through the terminal's key table, plain bytes through the keyboard map,
// UTF-8 characters through code page 437.
#pragma once

#include "frontend/byte_source.hpp"
#include "frontend/terminal_key.hpp"
#include "frontend/terminal_key_table.hpp"

#include <string>
#include <string_view>

namespace frontend {

class KeyDecoder {
  public:
    // How long the rest of an escape sequence may take to arrive before a
    // lone ESC counts as the Esc key: curses' default ESCDELAY.
    static constexpr int DEFAULT_SEQUENCE_MS = 1000;

    KeyDecoder(ByteSource& source, KeyTable table) : source_(source), table_(std::move(table)) {}
    void set_table(KeyTable table) { table_ = std::move(table); }
    void set_sequence_wait(int ms) { sequence_ms_ = ms; }

    // Waits up to timeout_ms for the first byte of a key. sequence_ms < 0:
    // the usual wait for the rest of a sequence.
    TermKey next(int timeout_ms, int sequence_ms = -1);

  private:
    int take(int timeout_ms);
    void push_back(std::string_view bytes) { pending_.insert(0, bytes); }
    TermKey escape(int wait_ms);
    TermKey not_in_table(const std::string& bytes, int wait_ms);
    TermKey cut_short(const std::string& bytes);
    TermKey utf8(int lead, int wait_ms);

    ByteSource& source_;
    KeyTable table_;
    int sequence_ms_ = DEFAULT_SEQUENCE_MS;
    std::string pending_; // bytes read ahead, to be decoded again
    bool closed_ = false; // the source ended while bytes were read ahead
};

} // namespace frontend
