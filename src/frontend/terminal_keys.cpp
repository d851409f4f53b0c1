#include "frontend/terminal_keys.hpp"

#include "frontend/cp437.hpp"
#include "machine/keymap.hpp"

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

namespace frontend {

namespace {

using machine::KeyStroke;

constexpr std::uint8_t G = machine::keys::GREY;

// Escape sequences without their ESC, in a normal form: "[" or "O", then the
// first parameter for "~" keys, then the final byte. Modifier parameters
// ("1;5A") are taken off before the lookup. fkey: function key number.
struct Sequence {
    std::string_view seq;
    KeyStroke key;
    int fkey = 0;
};

constexpr std::array<Sequence, 62> SEQUENCES = {{
    // The cursor block: grey keys.
    {"[A", {G, 0x48}},
    {"[B", {G, 0x50}},
    {"[C", {G, 0x4D}},
    {"[D", {G, 0x4B}},
    {"OA", {G, 0x48}},
    {"OB", {G, 0x50}},
    {"OC", {G, 0x4D}},
    {"OD", {G, 0x4B}},
    {"[H", {G, 0x47}},
    {"[F", {G, 0x4F}},
    {"OH", {G, 0x47}},
    {"OF", {G, 0x4F}},
    {"[1~", {G, 0x47}},
    {"[2~", {G, 0x52}},
    {"[3~", {G, 0x53}},
    {"[4~", {G, 0x4F}},
    {"[5~", {G, 0x49}},
    {"[6~", {G, 0x51}},
    {"[7~", {G, 0x47}},
    {"[8~", {G, 0x4F}},
    {"[Z", {0x00, 0x0F}}, // Shift+Tab
    // The numeric keypad in application mode: Num Lock on.
    {"OM", machine::keys::KP_ENTER},
    {"Oj", {'*', 0x37}},
    {"Ok", {'+', 0x4E}},
    {"Om", {'-', 0x4A}},
    {"On", {'.', 0x53}},
    {"Oo", {'/', G}},
    {"Op", {'0', 0x52}},
    {"Oq", {'1', 0x4F}},
    {"Or", {'2', 0x50}},
    {"Os", {'3', 0x51}},
    {"Ot", {'4', 0x4B}},
    {"Ou", {'5', 0x4C}},
    {"Ov", {'6', 0x4D}},
    {"Ow", {'7', 0x47}},
    {"Ox", {'8', 0x48}},
    {"Oy", {'9', 0x49}},
    // Function keys in their vt100, vt220, xterm and Linux console forms.
    {"OP", {}, 1},
    {"OQ", {}, 2},
    {"OR", {}, 3},
    {"OS", {}, 4},
    {"[P", {}, 1},
    {"[Q", {}, 2},
    {"[R", {}, 3},
    {"[S", {}, 4},
    {"[11~", {}, 1},
    {"[12~", {}, 2},
    {"[13~", {}, 3},
    {"[14~", {}, 4},
    {"[15~", {}, 5},
    {"[17~", {}, 6},
    {"[18~", {}, 7},
    {"[19~", {}, 8},
    {"[20~", {}, 9},
    {"[21~", {}, 10},
    {"[23~", {}, 11},
    {"[24~", {}, 12},
    {"[[A", {}, 1},
    {"[[B", {}, 2},
    {"[[C", {}, 3},
    {"[[D", {}, 4},
    {"[[E", {}, 5},
}};

constexpr int CHANGE_DISK_FALLBACK = 12; // F12, for terminals that eat Ctrl+F4

TermKey key(KeyStroke k) {
    return TermKey{TermKey::Kind::Key, k};
}
TermKey nothing() {
    return TermKey{};
}

TermKey lookup(const std::string& seq, int modifier) {
    const bool ctrl = modifier >= 2 && ((modifier - 1) & 4) != 0;
    for (const Sequence& s : SEQUENCES) {
        if (s.seq != seq) continue;
        if (s.fkey == 0) return key(s.key);
        if ((s.fkey == 4 && ctrl) || s.fkey == CHANGE_DISK_FALLBACK)
            return TermKey{TermKey::Kind::DiskCycle, {}};
        return key(*machine::function_key(s.fkey));
    }
    return nothing();
}

bool is_final(int b) {
    return b >= 0x40 && b <= 0x7E;
}

} // namespace

int KeyDecoder::take(int timeout_ms) {
    if (pushed_back_ != ByteSource::NONE) {
        const int b = pushed_back_;
        pushed_back_ = ByteSource::NONE;
        return b;
    }
    return source_.next(timeout_ms);
}

TermKey KeyDecoder::next(int timeout_ms) {
    const int b = take(timeout_ms);
    if (b == ByteSource::NONE) return nothing();
    if (b == ByteSource::CLOSED) return TermKey{TermKey::Kind::Closed, {}};
    switch (b) {
    case 0x1B: return escape();
    case 0x0D:
    case 0x0A: return key(machine::keys::ENTER);
    case 0x7F:
    case 0x08: return key(machine::keys::BACKSPACE);
    default: break;
    }
    if (b >= 0xC0) return utf8(b);
    if (b < 0x80)
        if (const auto k = machine::key_for_char(static_cast<char>(b))) return key(*k);
    return nothing();
}

TermKey KeyDecoder::escape() {
    const int b = take(SEQUENCE_MS);
    if (b == '[' || b == 'O') {
        std::string seq(1, static_cast<char>(b));
        int c = take(SEQUENCE_MS);
        if (b == '[' && c == '[') { // Linux console function keys
            seq += '[';
            c = take(SEQUENCE_MS);
        }
        std::string params;
        while (c >= 0x20 && c <= 0x3F) {
            params += static_cast<char>(c);
            c = take(SEQUENCE_MS);
        }
        if (!is_final(c)) return nothing(); // cut short: drop it
        const std::size_t semi = params.find(';');
        const std::string first = params.substr(0, semi);
        int modifier = 1;
        if (semi != std::string::npos) modifier = std::atoi(params.c_str() + semi + 1);
        if (c == '~') seq += first;
        seq += static_cast<char>(c);
        return lookup(seq, modifier);
    }
    // Alt with a character key gives character code 0 and the key's scan code.
    if (b > 0x20 && b < 0x7F && b != '[' && b != 'O') {
        const auto k = machine::key_for_char(static_cast<char>(b));
        return key(KeyStroke{0, k->scan});
    }
    if (b != ByteSource::NONE && b != ByteSource::CLOSED) pushed_back_ = b;
    return key(machine::keys::ESC);
}

// A character beyond ASCII that code page 437 has is typed as with Alt and
// the keypad: that code and scan code 0.
TermKey KeyDecoder::utf8(int lead) {
    std::string bytes(1, static_cast<char>(lead));
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    for (int i = 0; i < extra; ++i) {
        const int b = take(SEQUENCE_MS);
        if (b < 0x80 || b > 0xBF) {
            if (b >= 0) pushed_back_ = b;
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
