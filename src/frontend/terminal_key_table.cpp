/*
 * Turns a few compact tables into one sorted list of byte sequences, each with the key it means,
 * and looks up the bytes read so far in it. The common sequences are spelled out first, modifier
 * forms included; a terminal's own capabilities are added afterwards and so win where the bytes
 * are the same. A lookup tells a finished sequence from the start of a longer one, so a caller
 * that reads byte by byte knows whether to read on.
 */
#include "frontend/terminal_key_table.hpp"

#include "machine/keymap.hpp"

#include <algorithm>
#include <array>

namespace frontend {

namespace {

using machine::KeyStroke;

// A KeyStroke is written as character, then scan code. G in the character place is what tells a
// cursor key from the keypad: Up is {G, 0x48} and keypad 8 is {'8', 0x48}, with the same scan
// code.
constexpr std::uint8_t G = machine::keys::GREY;
constexpr char ESC = '\x1b';
constexpr int FIRST_MODIFIER = 2, LAST_MODIFIER = 8; // xterm's ";2" (Shift) to ";8"
constexpr int CHANGE_DISK_FALLBACK = 12;             // F12, for terminals that eat Ctrl+F4
constexpr int CHANGE_DISK_KEY = 4;                   // Ctrl+F4

TermKey key(KeyStroke k) {
    return TermKey{TermKey::Kind::Key, k};
}

TermKey disk_cycle() {
    return TermKey{TermKey::Kind::DiskCycle, {}};
}

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl).
bool has_ctrl(int modifier) {
    // Taking 1 off leaves the bits: 5 gives 4, Ctrl; 4 gives 3, Shift and Alt without Ctrl. So 5
    // to 8 count as Ctrl and 2 to 4 do not.
    return ((modifier - 1) & 4) != 0;
}

TermKey fkey(int n, bool ctrl) {
    if (n == CHANGE_DISK_FALLBACK || (n == CHANGE_DISK_KEY && ctrl)) return disk_cycle();
    // The result is dereferenced untested, so n must be a number function_key knows; the tables
    // bring 1 to 11 here, as 12 has already become the disk key.
    return key(*machine::function_key(n));
}

// Keys sent as CSI or SS3 and a final letter; the modifier forms are
// CSI 1;m and the letter.
struct LetterKey {
    char final;
    KeyStroke key;
    int fkey; // function key number, 0: key
};
constexpr std::array<LetterKey, 10> LETTER_KEYS = {{
    {'A', {G, 0x48}, 0},
    {'B', {G, 0x50}, 0},
    {'C', {G, 0x4D}, 0},
    {'D', {G, 0x4B}, 0},
    {'H', {G, 0x47}, 0},
    {'F', {G, 0x4F}, 0},
    {'P', {}, 1},
    {'Q', {}, 2},
    {'R', {}, 3},
    {'S', {}, 4},
}};

// Keys sent as CSI n ~ (vt220); the modifier forms are CSI n;m ~ (xterm) and
// CSI n followed by ^ (Ctrl), $ (Shift) or @ (Ctrl+Shift) (rxvt).
struct TildeKey {
    int number;
    KeyStroke key;
    int fkey;
};
constexpr std::array<TildeKey, 20> TILDE_KEYS = {{
    {1, {G, 0x47}, 0}, {2, {G, 0x52}, 0}, {3, {G, 0x53}, 0}, {4, {G, 0x4F}, 0}, {5, {G, 0x49}, 0},
    {6, {G, 0x51}, 0}, {7, {G, 0x47}, 0}, {8, {G, 0x4F}, 0}, {11, {}, 1},       {12, {}, 2},
    {13, {}, 3},       {14, {}, 4},       {15, {}, 5},       {17, {}, 6},       {18, {}, 7},
    {19, {}, 8},       {20, {}, 9},       {21, {}, 10},      {23, {}, 11},      {24, {}, 12},
}};

// Sequences of one form only.
struct FixedKey {
    const char* bytes; // after ESC
    KeyStroke key;
    int fkey;
};
constexpr std::array<FixedKey, 30> FIXED_KEYS = {{
    {"[Z", {0x00, 0x0F}, 0}, // Shift+Tab
    // rxvt: Shift and Ctrl with the arrows.
    {"[a", {G, 0x48}, 0},
    {"[b", {G, 0x50}, 0},
    {"[c", {G, 0x4D}, 0},
    {"[d", {G, 0x4B}, 0},
    {"Oa", {G, 0x48}, 0},
    {"Ob", {G, 0x50}, 0},
    {"Oc", {G, 0x4D}, 0},
    {"Od", {G, 0x4B}, 0},
    // The numeric keypad in application mode: Num Lock on.
    {"OM", machine::keys::KP_ENTER, 0},
    {"Oj", {'*', 0x37}, 0},
    {"Ok", {'+', 0x4E}, 0},
    {"Om", {'-', 0x4A}, 0},
    {"On", {'.', 0x53}, 0},
    {"Oo", {'/', G}, 0},
    {"Op", {'0', 0x52}, 0},
    {"Oq", {'1', 0x4F}, 0},
    {"Or", {'2', 0x50}, 0},
    {"Os", {'3', 0x51}, 0},
    {"Ot", {'4', 0x4B}, 0},
    {"Ou", {'5', 0x4C}, 0},
    {"Ov", {'6', 0x4D}, 0},
    {"Ow", {'7', 0x47}, 0},
    {"Ox", {'8', 0x48}, 0},
    {"Oy", {'9', 0x49}, 0},
    // The Linux console's F1 to F5.
    {"[[A", {}, 1},
    {"[[B", {}, 2},
    {"[[C", {}, 3},
    {"[[D", {}, 4},
    {"[[E", {}, 5},
}};

struct CapKey {
    const char* name;
    KeyStroke key;
    int fkey;
};
constexpr std::array<CapKey, 24> CAP_KEYS = {{
    {"kcuu1", {G, 0x48}, 0},
    {"kcud1", {G, 0x50}, 0},
    {"kcuf1", {G, 0x4D}, 0},
    {"kcub1", {G, 0x4B}, 0},
    {"khome", {G, 0x47}, 0},
    {"kend", {G, 0x4F}, 0},
    {"kich1", {G, 0x52}, 0},
    {"kdch1", {G, 0x53}, 0},
    {"kpp", {G, 0x49}, 0},
    {"knp", {G, 0x51}, 0},
    {"kcbt", {0x00, 0x0F}, 0},
    {"kent", machine::keys::KP_ENTER, 0},
    {"kf1", {}, 1},
    {"kf2", {}, 2},
    {"kf3", {}, 3},
    {"kf4", {}, 4},
    {"kf5", {}, 5},
    {"kf6", {}, 6},
    {"kf7", {}, 7},
    {"kf8", {}, 8},
    {"kf9", {}, 9},
    {"kf10", {}, 10},
    {"kf11", {}, 11},
    {"kf12", {}, 12},
}};

TermKey key_or_fkey(KeyStroke k, int n, bool ctrl) {
    // Shift and Alt are not passed on, and Ctrl matters only for F4, so Ctrl+Up gives the same
    // keystroke as Up.
    return n == 0 ? key(k) : fkey(n, ctrl);
}

std::string esc(const std::string& rest) {
    return ESC + rest;
}

} // namespace

KeyTable KeyTable::common() {
    KeyTable t;
    for (const LetterKey& k : LETTER_KEYS) {
        t.add(esc(std::string("[") + k.final), key_or_fkey(k.key, k.fkey, false));
        t.add(esc(std::string("O") + k.final), key_or_fkey(k.key, k.fkey, false));
        for (int m = FIRST_MODIFIER; m <= LAST_MODIFIER; ++m)
            t.add(esc("[1;" + std::to_string(m) + k.final),
                  key_or_fkey(k.key, k.fkey, has_ctrl(m)));
    }
    for (const TildeKey& k : TILDE_KEYS) {
        const std::string n = "[" + std::to_string(k.number);
        t.add(esc(n + "~"), key_or_fkey(k.key, k.fkey, false));
        for (int m = FIRST_MODIFIER; m <= LAST_MODIFIER; ++m)
            t.add(esc(n + ";" + std::to_string(m) + "~"), key_or_fkey(k.key, k.fkey, has_ctrl(m)));
        // For F4, number 14, ESC [ 14 ^ and ESC [ 14 @ therefore change the disk, while ESC [ 14 $
        // is a plain F4.
        t.add(esc(n + "^"), key_or_fkey(k.key, k.fkey, true));
        t.add(esc(n + "$"), key_or_fkey(k.key, k.fkey, false));
        t.add(esc(n + "@"), key_or_fkey(k.key, k.fkey, true));
    }
    for (const FixedKey& k : FIXED_KEYS) t.add(esc(k.bytes), key_or_fkey(k.key, k.fkey, false));
    return t;
}

KeyTable KeyTable::for_terminal(const std::vector<std::pair<std::string, std::string>>& caps) {
    KeyTable t = common();
    for (const auto& [name, bytes] : caps) {
        // Single bytes (a Backspace of ^H, say) are the plain keys already.
        if (bytes.size() < 2 || bytes[0] != ESC) continue;
        // Capabilities are entered without a modifier, so kf4 is plain F4, while kf12 is still the
        // disk key.
        for (const CapKey& k : CAP_KEYS)
            if (name == k.name) t.add(bytes, key_or_fkey(k.key, k.fkey, false));
    }
    return t;
}

void KeyTable::add(std::string bytes, TermKey k) {
    const auto at =
        std::lower_bound(sequences_.begin(), sequences_.end(), bytes,
                         [](const KeySequence& s, const std::string& b) { return s.bytes < b; });
    // Each byte string stands in the list once: match looks just one entry past a full match and
    // expects a longer sequence there, not a second copy.
    if (at != sequences_.end() && at->bytes == bytes) {
        at->key = k;
        return;
    }
    sequences_.insert(at, KeySequence{std::move(bytes), k});
}

KeyTable::Match KeyTable::match(std::string_view bytes, TermKey* k) const {
    // Sequences that start with the same bytes stand side by side in the sorted list, from the
    // first entry not below those bytes, so one or two entries decide the result. In the common
    // table ESC [ 1 finds ESC [ 1 $, which is longer and starts with it: Prefix.
    auto at = std::lower_bound(
        sequences_.begin(), sequences_.end(), bytes,
        [](const KeySequence& s, std::string_view b) { return std::string_view(s.bytes) < b; });
    if (at == sequences_.end()) return Match::None;
    const auto starts_with_bytes = [&](const KeySequence& s) {
        return std::string_view(s.bytes).substr(0, bytes.size()) == bytes;
    };
    if (at->bytes == bytes) {
        // Written for a full match only; on None and Prefix the caller's key stays as it was.
        if (k != nullptr) *k = at->key;
        ++at;
        return at != sequences_.end() && starts_with_bytes(*at) ? Match::FullPrefix : Match::Full;
    }
    return starts_with_bytes(*at) ? Match::Prefix : Match::None;
}

} // namespace frontend
