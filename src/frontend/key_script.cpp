/*
 * Turns script text into a flat list of items in one pass, with an index that the quoted-text
 * helpers move past what they consume. A token that opens with a quote becomes one key item per
 * character, the words wait and disk take what follows them, and any other word must name a key. A
 * bad token throws with the offset where it starts, so the caller gets no partial list. Whether
 * the drives have the disks named is checked separately, by check_script_disks, since parsing
 * knows nothing of the machine.
 */
#include "frontend/key_script.hpp"

#include "frontend/cp437.hpp"
#include "machine/keymap.hpp"

#include <cctype>
#include <charconv>
#include <optional>

namespace frontend {

namespace {

// Serves only the message for an unknown key; key_named decides what is accepted, so a change
// there must be repeated here by hand.
constexpr const char* KEY_NAMES = "Enter KpEnter Esc Up Down Left Right Home End PgUp PgDn Ins "
                                  "Del Tab Backspace Ctrl+C F1 ... F12";

// Line ends count as blanks, so a script may run over several lines.
bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The keystrokes that type a quoted text. Characters beyond ASCII that code
// page 437 has are typed as with Alt and the keypad: that code, scan code 0.
void add_text(std::string_view text, std::size_t at, std::vector<ScriptItem>& out) {
    // i is moved by decode_utf8; start keeps the beginning of the character, so that an error can
    // quote all its bytes.
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        char32_t cp = 0;
        if (!decode_utf8(text, i, cp))
            throw KeyScriptError(
                "key script: the text '" + std::string(text) + "' is not valid UTF-8", at);
        ScriptItem item;
        item.at = at;
        if (cp < 0x80) {
            const auto key = machine::key_for_char(static_cast<char>(cp));
            // Codes below 20h are refused even if key_for_char has a key for them: a line end
            // inside quotes is an error, not an Enter.
            if (!key || cp < 0x20)
                throw KeyScriptError("key script: no key types the control character in '" +
                                         std::string(text) + "'",
                                     at);
            item.key = *key;
        } else {
            const int code = cp437_from_unicode(cp);
            if (code < 0)
                throw KeyScriptError("key script: '" + std::string(text.substr(start, i - start)) +
                                         "' cannot be typed (not in code page 437)",
                                     at);
            item.key = machine::KeyStroke{static_cast<std::uint8_t>(code), 0};
        }
        out.push_back(item);
    }
}

// The quoted text at script[i] (in either quote): i moves past it. The
// errors name it as `named` followed by the text, at `at`.
std::string_view quoted(std::string_view script, std::size_t& i, std::size_t at,
                        const char* named) {
    const std::size_t open = i;
    // The text ends at the next quote of the same kind, so the other kind may stand inside it.
    const std::size_t close = script.find(script[i], i + 1);
    // When no line end follows, find gives npos and substr cuts the oversized length down to the
    // rest of the script.
    if (close == std::string_view::npos)
        // Named as far as its line goes: the message is one line.
        throw KeyScriptError("key script: the text " +
                                 std::string(script.substr(i, script.find('\n', i) - i)) +
                                 " has no closing quote",
                             at);
    i = close + 1;
    // The text 'it's' closes after it, and the s behind the quote ends up here instead of being
    // read as a key name.
    if (i < script.size() && !blank(script[i]))
        throw KeyScriptError("key script: a blank must follow " + std::string(named) +
                                 std::string(script.substr(open, close - open + 1)),
                             at);
    return script.substr(open + 1, close - open - 1);
}

// wait "TEXT": the text in either quote, not empty, on one screen row; `at`
// is where the word wait starts.
ScriptItem parse_wait(std::string_view script, std::size_t& i, std::size_t at) {
    while (i < script.size() && blank(script[i])) ++i;
    if (i == script.size() || (script[i] != '\'' && script[i] != '"'))
        throw KeyScriptError("key script: 'wait' needs a quoted text, e.g. wait \"Select:\"", at);
    const std::string_view text = quoted(script, i, at, "wait ");
    ScriptItem item;
    item.kind = ScriptItem::Kind::Wait;
    item.at = at;
    item.text = std::string(text);
    std::size_t in = 0;
    char32_t cp = 0;
    // Decoding only validates here: the text stays UTF-8, because screen_shows compares it with
    // rows turned into UTF-8.
    while (in < item.text.size())
        if (!decode_utf8(item.text, in, cp))
            throw KeyScriptError("key script: the text '" + item.text + "' is not valid UTF-8", at);
    // An empty text would be found in any row, so the wait would never hold.
    if (item.text.empty())
        throw KeyScriptError("key script: 'wait' needs a text that is not empty", at);
    return item;
}

// "A:2" or "A:none".
ScriptItem parse_disk(std::string_view arg, std::size_t at) {
    const std::string shown(arg);
    // The size test comes first because it makes the reads of arg[0] and arg[1] valid.
    if (arg.size() < 3 || !std::isalpha(static_cast<unsigned char>(arg[0])) || arg[1] != ':')
        throw KeyScriptError(
            "key script: 'disk " + shown + "' needs a drive and a disk, e.g. disk A:2", at);
    ScriptItem item;
    item.kind = ScriptItem::Kind::Disk;
    item.at = at;
    item.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(arg[0])));
    const std::string_view rest = arg.substr(2);
    if (rest == "none" || rest == "NONE" || rest == "None") {
        item.disk = -1;
        return item;
    }
    int n = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
    // from_chars stops at the first character that is no digit, so the test of end refuses A:2x;
    // ec catches a number too large for int, and n < 1 catches A:0.
    if (ec != std::errc{} || end != rest.data() + rest.size() || n < 1)
        throw KeyScriptError(
            "key script: 'disk " + shown + "': the disk is a number from 1 or none", at);
    // Scripts count disks from 1 and items from 0: A:2 becomes index 1.
    item.disk = n - 1;
    return item;
}

// "key:CCSS": any keystroke by its character and scan code in hex.
std::optional<machine::KeyStroke> raw_key(std::string_view word) {
    constexpr std::string_view PREFIX = "key:";
    // Exactly four characters must follow the prefix, so the value fits in 16 bits.
    if (word.size() != PREFIX.size() + 4 || word.substr(0, PREFIX.size()) != PREFIX)
        return std::nullopt;
    unsigned code = 0;
    const char* first = word.data() + PREFIX.size();
    const auto [end, ec] = std::from_chars(first, word.data() + word.size(), code, 16);
    if (ec != std::errc{} || end != word.data() + word.size()) return std::nullopt;
    // key:0D1C is read as 0D1Ch: the shift leaves the character 0Dh, the mask the scan code 1Ch.
    return machine::KeyStroke{static_cast<std::uint8_t>(code >> 8),
                              static_cast<std::uint8_t>(code & 0xFF)};
}

// F1 to F12.
std::optional<machine::KeyStroke> function_key_named(std::string_view word) {
    // At most two characters may follow the F. The number's range is not tested here: F13 is
    // parsed too, and function_key decides whether there is such a key.
    if (word.size() < 2 || word.size() > 3 || (word[0] != 'F' && word[0] != 'f'))
        return std::nullopt;
    int n = 0;
    const auto [end, ec] = std::from_chars(word.data() + 1, word.data() + word.size(), n);
    if (ec != std::errc{} || end != word.data() + word.size()) return std::nullopt;
    return machine::function_key(n);
}

// The first reading that fits wins; the result is empty when the word is no name, function key or
// key:CCSS.
std::optional<machine::KeyStroke> key_named(std::string_view word) {
    if (auto k = machine::named_key(word)) return k;
    if (auto k = function_key_named(word)) return k;
    return raw_key(word);
}

} // namespace

std::vector<ScriptItem> parse_key_script(std::string_view script) {
    std::vector<ScriptItem> items;
    std::size_t i = 0;
    // Gives an empty view when only blanks are left, which is how a disk without its argument is
    // noticed.
    auto next_word = [&]() {
        while (i < script.size() && blank(script[i])) ++i;
        const std::size_t start = i;
        while (i < script.size() && !blank(script[i])) ++i;
        return script.substr(start, i - start);
    };
    for (;;) {
        while (i < script.size() && blank(script[i])) ++i;
        // Blanks are skipped before this test, so a line end after the last token ends the loop
        // and the word read below is not empty.
        if (i == script.size()) break;
        if (script[i] == '\'' || script[i] == '"') {
            const std::size_t open = i;
            // All characters of a text carry the offset of its opening quote; the empty text ''
            // adds no item.
            add_text(quoted(script, i, open, "the text "), open, items);
            continue;
        }
        const std::size_t at = i;
        // A quote starts a text only at the start of a token: Enter'a' is read as one word.
        const std::string_view word = next_word();
        if (word == "wait" || word == "Wait" || word == "WAIT") {
            items.push_back(parse_wait(script, i, at));
            continue;
        }
        if (word == "disk" || word == "Disk" || word == "DISK") {
            const std::string_view arg = next_word();
            if (arg.empty())
                throw KeyScriptError("key script: 'disk' at the end needs a drive and a disk", at);
            items.push_back(parse_disk(arg, at));
            continue;
        }
        const auto key = key_named(word);
        if (!key)
            throw KeyScriptError("key script: unknown key name '" + std::string(word) +
                                     "' (keys: " + KEY_NAMES +
                                     ", key:CCSS, 'text', disk X:N, wait \"TEXT\")",
                                 at);
        ScriptItem item;
        item.key = *key;
        item.at = at;
        items.push_back(item);
    }
    return items;
}

// Shares add_text with the parser, so the same characters are refused; the offset in an error is
// 0, as there is no script.
std::vector<machine::KeyStroke> keys_for_text(std::string_view text) {
    std::vector<ScriptItem> items;
    add_text(text, 0, items);
    std::vector<machine::KeyStroke> keys;
    keys.reserve(items.size());
    for (const ScriptItem& item : items) keys.push_back(item.key);
    return keys;
}

void check_script_disks(const std::vector<ScriptItem>& script, const DiskCounts& disks) {
    for (const ScriptItem& item : script) {
        if (item.kind != ScriptItem::Kind::Disk) continue;
        const int count = disks(item.drive);
        // An index of -1 (none) passes on any removable drive, being below every count from 0 up;
        // disk 3 has index 2 and fails on a drive with 2 disks.
        if (count >= 0 && item.disk < count) continue;
        const std::string drive = std::string(1, item.drive) + ":";
        const std::string named = "key script: 'disk " + drive +
                                  (item.disk < 0 ? "none" : std::to_string(item.disk + 1)) + "'";
        if (count < 0)
            throw KeyScriptError(named + ": there is no removable drive " + drive, item.at);
        throw KeyScriptError(named + ": drive " + drive + " has " + std::to_string(count) +
                                 " disk" + (count == 1 ? "" : "s"),
                             item.at);
    }
}

} // namespace frontend
