// --record-keys: every key a program took and every disk change, written as
// a key script that --keys-file replays. Keys are recorded where programs
// take them from the machine, so a replay feeds the same keys in the same
// order against the same disk changes.
#pragma once

#include "machine/records/activity_log.hpp"

#include <cstdio>
#include <memory>
#include <string>

namespace frontend {

// The script token that types one keystroke: a key name, F1 to F12, or
// key:CCSS. Empty for a keystroke that belongs in a quoted text (printable
// ASCII with its own key, or a code page 437 character typed with Alt).
std::string key_token(const machine::KeyStroke& key);
// The character such a keystroke types, as UTF-8; empty when it is no text.
std::string typed_text(const machine::KeyStroke& key);

class KeyRecorder : public machine::ActivityListener {
  public:
    // Truncates the file; throws std::runtime_error when it cannot be written.
    explicit KeyRecorder(const std::string& path);
    ~KeyRecorder() override;
    KeyRecorder(const KeyRecorder&) = delete;
    KeyRecorder& operator=(const KeyRecorder&) = delete;

    void key_taken(const machine::KeyStroke& key) override;
    void disk_changed(const machine::DiskChange& change) override;
    void finished(int status) override;
    // The errno of the first write that failed (a full disk), 0 when none:
    // what the file lacks the host says at the end.
    int write_error() const { return write_error_; }

  private:
    void flush_text();
    // A token, then a line end (after Enter and disk changes) or a blank.
    void put(const std::string& token, bool line_end);

    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    std::string text_; // typed characters not yet written, as UTF-8
    int write_error_ = 0;
};

// Quoted texts for typed characters: 'abc', or "it's" for a text holding
// the single quote; a text holding both quotes is split.
std::string quoted_texts(const std::string& text);

} // namespace frontend
