// Recordings of the machine's screen that a terminal plays back: asciicast
// version 2 (a JSON header line, then one [seconds, "o", text] event per
// line). Each event draws what changed since the one before with ANSI
// sequences: code page 437 as UTF-8, the attributes' 16 colours, blink,
// the cursor where it is and whether it shows.
#pragma once

#include "machine/screen.hpp"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace frontend {

// The ANSI text that turns a terminal showing `before` into one showing
// `after`; before null: a cleared terminal. Empty when nothing changed.
std::string screen_changes(const machine::Screen* before, const machine::Screen& after);

// A text as the contents of a JSON string (quotes, backslashes and control
// characters escaped; UTF-8 as it is).
std::string json_string_text(const std::string& text);

class Asciicast {
  public:
    // Truncates the file and writes the header (80 x 25, the installation's
    // title; timestamp: the start in seconds since the epoch, when known).
    // Throws std::runtime_error when it cannot be written.
    explicit Asciicast(const std::string& path,
                       std::optional<std::int64_t> timestamp = std::nullopt);

    // The screen as it is `ms` after the start: an event when it differs
    // from the last one written. Times never go back.
    void frame(std::int64_t ms, const machine::Screen& screen);
    // The errno of the first write that failed (a full disk), 0 when none.
    int write_error() const { return write_error_; }

  private:
    void put(const std::string& line);

    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    std::optional<machine::Screen> shown_;
    std::int64_t last_ms_ = 0;
    int write_error_ = 0;
};

} // namespace frontend
