/*
 * Turns the keystrokes and disk changes of a run into key script tokens and writes them to a file.
 * Typed characters gather in text_ and leave as quoted texts when a keystroke with its own token,
 * a disk change, finished() or the destructor calls flush_text(), so the file keeps the order of
 * events. put() does all the writing and keeps the first error.
 */
#include "frontend/key_recorder.hpp"

#include "frontend/cp437.hpp"
#include "machine/keymap.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace frontend {

namespace {

constexpr std::array<std::string_view, 16> NAMES = {
    "Enter", "KpEnter", "Esc",   "Tab", "Backspace", "Ctrl+C", "Home", "Up",
    "PgUp",  "Left",    "Right", "End", "Down",      "PgDn",   "Ins",  "Del",
};

constexpr int FUNCTION_KEYS = 12;

} // namespace

std::string typed_text(const machine::KeyStroke& key) {
    std::string out;
    if (key.ch >= 0x20 && key.ch < 0x7F) {
        // The same character with another scan code is no text: key_token() then writes it by name
        // or code, and the scan code is kept.
        if (machine::key_for_char(static_cast<char>(key.ch)) == key)
            out += static_cast<char>(key.ch);
    } else if (key.ch >= 0x80 && key.scan == 0) {
        append_utf8(out, cp437_to_unicode(key.ch));
    }
    return out;
}

std::string key_token(const machine::KeyStroke& key) {
    if (!typed_text(key).empty()) return {};
    for (const std::string_view name : NAMES)
        if (machine::named_key(name) == key) return std::string(name);
    for (int n = 1; n <= FUNCTION_KEYS; ++n)
        if (machine::function_key(n) == key) return "F" + std::to_string(n);
    char buf[16];
    // Character code first, then scan code, as raw_key() reads them: 1Bh with scan code 00h gives
    // key:1B00.
    std::snprintf(buf, sizeof buf, "key:%02X%02X", key.ch, key.scan);
    return buf;
}

std::string quoted_texts(const std::string& text) {
    std::string out;
    char quote = 0;
    for (const char c : text) {
        // The parser knows no escapes, so the open quote's own character ends the text and starts
        // one in the other quote: a'b"c becomes 'a' "'b" '"c'.
        if (quote != 0 && c == quote) {
            out += quote;
            out += ' ';
            quote = 0;
        }
        if (quote == 0) {
            quote = c == '\'' ? '"' : '\'';
            out += quote;
        }
        out += c;
    }
    if (quote != 0) out += quote;
    return out;
}

KeyRecorder::KeyRecorder(const std::string& path) : file_(std::fopen(path.c_str(), "w")) {
    if (!file_)
        throw std::runtime_error("cannot write the key recording " + path + ": " +
                                 std::strerror(errno));
}

KeyRecorder::~KeyRecorder() {
    flush_text();
}

void KeyRecorder::key_taken(const machine::KeyStroke& key) {
    const std::string text = typed_text(key);
    if (!text.empty()) {
        text_ += text;
        return;
    }
    flush_text();
    put(key_token(key), key == machine::keys::ENTER || key == machine::keys::KP_ENTER);
}

void KeyRecorder::disk_changed(const machine::DiskChange& change) {
    flush_text();
    // Scripts count disks from 1: index 1 in drive A gives disk A:2.
    const std::string disk = change.disk < 0 ? "none" : std::to_string(change.disk + 1);
    put("disk " + std::string(1, change.drive) + ":" + disk, true);
}

void KeyRecorder::finished(int /*status*/) {
    flush_text();
}

void KeyRecorder::flush_text() {
    if (text_.empty() || !file_) return;
    put(quoted_texts(text_), false);
    text_.clear();
}

// Flushed at once: a host that dies still leaves the keys taken so far.
void KeyRecorder::put(const std::string& token, bool line_end) {
    std::fputs(token.c_str(), file_.get());
    std::fputc(line_end ? '\n' : ' ', file_.get());
    // EIO stands in when errno is 0, so a failed write never reads as success.
    if ((std::fflush(file_.get()) != 0 || std::ferror(file_.get())) && write_error_ == 0)
        write_error_ = errno != 0 ? errno : EIO;
}

} // namespace frontend
