#include "frontend/terminal_keys.hpp"

#include "frontend/cp437.hpp"
#include "machine/keymap.hpp"

namespace frontend {

namespace {

using machine::KeyStroke;

constexpr char ESC = '\x1b';

TermKey key(KeyStroke k) {
    return TermKey{TermKey::Kind::Key, k};
}
TermKey nothing() {
    return TermKey{};
}

bool is_final(int b) {
    return b >= 0x40 && b <= 0x7E;
}
bool is_parameter(int b) { // parameter and intermediate bytes of a control sequence
    return b >= 0x20 && b <= 0x3F;
}
bool is_printable(int b) {
    return b > 0x20 && b < 0x7F;
}

// Alt with a character key gives character code 0 and the key's scan code.
TermKey alt(char c) {
    const auto k = machine::key_for_char(c);
    if (!k) return nothing();
    return key(KeyStroke{0, k->scan});
}

} // namespace

int KeyDecoder::take(int timeout_ms) {
    if (!pending_.empty()) {
        const auto b = static_cast<unsigned char>(pending_.front());
        pending_.erase(0, 1);
        return b;
    }
    if (closed_) return ByteSource::CLOSED;
    const int b = source_.next(timeout_ms);
    if (b == ByteSource::CLOSED) closed_ = true;
    return b;
}

TermKey KeyDecoder::next(int timeout_ms, int sequence_ms) {
    const int wait = sequence_ms < 0 ? sequence_ms_ : sequence_ms;
    const int b = take(timeout_ms);
    if (b == ByteSource::NONE) return nothing();
    if (b == ByteSource::CLOSED) return TermKey{TermKey::Kind::Closed, {}};
    switch (b) {
    case ESC: return escape(wait);
    case 0x0D:
    case 0x0A: return key(machine::keys::ENTER);
    case 0x7F:
    case 0x08: return key(machine::keys::BACKSPACE);
    default: break;
    }
    if (b >= 0xC0) return utf8(b, wait);
    if (b < 0x80)
        if (const auto k = machine::key_for_char(static_cast<char>(b))) return key(*k);
    return nothing();
}

// Reads on while the bytes are the start of a sequence of the table, each
// next byte given up to wait_ms to arrive (a slow link splits sequences).
TermKey KeyDecoder::escape(int wait_ms) {
    std::string bytes(1, ESC);
    for (;;) {
        const int c = take(wait_ms);
        if (c < 0) return cut_short(bytes);
        bytes += static_cast<char>(c);
        TermKey found;
        switch (table_.match(bytes, &found)) {
        case KeyTable::Match::Full: return found;
        case KeyTable::Match::None: return not_in_table(bytes, wait_ms);
        case KeyTable::Match::Prefix:
        case KeyTable::Match::FullPrefix: break;
        }
    }
}

// No more bytes in time: the longest sequence of the table the bytes start
// with (the rest read again), a lone Esc, Alt and a key, or nothing.
TermKey KeyDecoder::cut_short(const std::string& bytes) {
    for (std::size_t n = bytes.size(); n >= 2; --n) {
        TermKey found;
        const auto m = table_.match(std::string_view(bytes).substr(0, n), &found);
        if (m == KeyTable::Match::Full || m == KeyTable::Match::FullPrefix) {
            push_back(std::string_view(bytes).substr(n));
            return found;
        }
    }
    if (bytes.size() == 1) return key(machine::keys::ESC);
    if (bytes.size() == 2) return alt(bytes[1]); // Alt+[ or Alt+O, say
    return nothing();                            // a sequence cut short: dropped
}

// The last byte made the bytes no start of any sequence of the table.
TermKey KeyDecoder::not_in_table(const std::string& bytes, int wait_ms) {
    const int last = static_cast<unsigned char>(bytes.back());
    const std::string before = bytes.substr(0, bytes.size() - 1);
    if (!is_printable(last) && last != ' ') {
        // Esc (or a control key) typed after Esc, or after a sequence cut short.
        push_back(bytes.substr(before.size()));
        return cut_short(before);
    }
    if (bytes.size() == 2) return alt(static_cast<char>(last));
    // A sequence that is also the start of longer ones, followed by a key.
    if (before.size() > 2) {
        push_back(bytes.substr(before.size()));
        if (const TermKey earlier = cut_short(before); earlier.kind != TermKey::Kind::None)
            return earlier;
        pending_.erase(0, 1);
    }
    // A control sequence this table does not know: read to its end, drop it.
    int c = last;
    while (is_parameter(c)) {
        c = take(wait_ms);
        if (c < 0) return nothing();
        if (!is_parameter(c) && !is_final(c)) {
            push_back(std::string(1, static_cast<char>(c)));
            return nothing();
        }
    }
    return nothing();
}

// A character beyond ASCII that code page 437 has is typed as with Alt and
// the keypad: that code and scan code 0.
TermKey KeyDecoder::utf8(int lead, int wait_ms) {
    std::string bytes(1, static_cast<char>(lead));
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    for (int i = 0; i < extra; ++i) {
        const int b = take(wait_ms);
        if (b < 0x80 || b > 0xBF) {
            if (b >= 0) push_back(std::string(1, static_cast<char>(b)));
            return nothing();
        }
        bytes += static_cast<char>(b);
    }
    std::size_t pos = 0;
    char32_t cp;
    if (!decode_utf8(bytes, pos, cp)) return nothing();
    const int code = cp437_from_unicode(cp);
    if (code < 0) return nothing();
    return key(KeyStroke{static_cast<std::uint8_t>(code), 0});
}

} // namespace frontend
