/*
 * Turns moments of a machine's run into JSON records and appends them to a file, one a line. The
 * public calls choose the event and its extras, and all go through write(), which numbers the
 * record, has screen_record() build it and pushes it out to the file. A file that cannot be opened
 * throws, while a later write failure is only remembered, so the run goes on.
 */
#include "frontend/screen_log.hpp"

#include "frontend/cp437.hpp"
#include "machine/machine.hpp"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace frontend {

namespace {

// JSON string contents: the code page 437 glyphs are printable, so only the
// quote and the backslash need escaping.
void append_row_text(std::string& out, const machine::Screen& s, int row) {
    // One glyph a cell, but a glyph may take several UTF-8 bytes, so a column is found by counting
    // characters, not bytes.
    for (int col = 0; col < machine::Screen::COLS; ++col) {
        const char32_t cp = cp437_to_unicode(s.at(row, col).ch);
        if (cp == U'"' || cp == U'\\') out += '\\';
        append_utf8(out, cp);
    }
}

// Two hex digits a cell, high half first: attribute 0x1F becomes "1F", and column c starts at
// character 2 * c.
void append_row_attrs(std::string& out, const machine::Screen& s, int row) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    for (int col = 0; col < machine::Screen::COLS; ++col) {
        const std::uint8_t a = s.at(row, col).attr;
        out += HEX[a >> 4];
        out += HEX[a & 0x0F];
    }
}

// A name as a JSON string; control characters become \u escapes.
void append_json_string(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test below
        // 0x20; as unsigned they are copied unchanged, which keeps UTF-8 names whole.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04X", byte);
            out += buf;
        } else {
            out += c;
        }
    }
    out += '"';
}

} // namespace

// The event is written without escaping, so it must hold no quote, backslash or control character.
std::string screen_record(unsigned seq, std::string_view event, const ScreenMoment& moment,
                          const RecordExtras& extras) {
    const machine::Screen& screen = moment.screen;
    std::string out;
    out.reserve(8192);
    out += "{\"seq\":" + std::to_string(seq) + ",\"event\":\"";
    out += event;
    out += "\",\"text\":[";
    for (int row = 0; row < machine::Screen::ROWS; ++row) {
        if (row > 0) out += ',';
        out += '"';
        append_row_text(out, screen, row);
        out += '"';
    }
    out += "],\"attr\":[";
    for (int row = 0; row < machine::Screen::ROWS; ++row) {
        if (row > 0) out += ',';
        out += '"';
        append_row_attrs(out, screen, row);
        out += '"';
    }
    out += "],\"cursor\":{\"row\":" + std::to_string(screen.cursor_row) +
           ",\"col\":" + std::to_string(screen.cursor_col) +
           ",\"visible\":" + (screen.cursor_type.visible() ? "true" : "false") +
           "},\"beeps\":" + std::to_string(moment.beeps) + ",\"ms\":" + std::to_string(moment.ms);
    // A key wait has the question field in every case, with null for an empty name as for a
    // missing one; other events leave the field out.
    if (event == "key-wait") {
        out += ",\"question\":";
        if (extras.question && !extras.question->empty())
            append_json_string(out, *extras.question);
        else
            out += "null";
    }
    if (extras.status) out += ",\"status\":" + std::to_string(*extras.status);
    out += '}';
    return out;
}

ScreenLog::ScreenLog(const std::string& path) : file_(std::fopen(path.c_str(), "w")) {
    // After a failed open file_ is null, and a unique_ptr does not call its Closer on null, so
    // throwing here closes nothing.
    if (!file_)
        throw std::runtime_error("cannot write the screen log " + path + ": " +
                                 std::strerror(errno));
}

void ScreenLog::key_wait(const machine::Machine& m) {
    write("key-wait", m, {.question = m.keyboard.question, .status = std::nullopt});
}

void ScreenLog::program_exit(const machine::Machine& m, int status) {
    write("exit", m, {.question = std::nullopt, .status = status});
}

void ScreenLog::host_end(const machine::Machine& m, int status) {
    write("end", m, {.question = std::nullopt, .status = status});
}

// Flushed at once, so that a run that dies still leaves its screens behind.
void ScreenLog::write(std::string_view event, const machine::Machine& m,
                      const RecordExtras& extras) {
    const ScreenMoment moment{m.screen, m.beeps, m.clock.elapsed_ms()};
    // The number is raised before use, so the first record is 1, and it rises even when the write
    // then fails.
    const std::string line = screen_record(++seq_, event, moment, extras) + '\n';
    std::fwrite(line.data(), 1, line.size(), file_.get());
    // fflush stands first so that it runs for every record, even once an error has been kept.
    // ferror catches a failure of the fwrite above, whose result is not looked at. Only the first
    // error is stored, and EIO stands in when errno is 0, so that a failure never reads as none.
    if ((std::fflush(file_.get()) != 0 || std::ferror(file_.get())) && write_error_ == 0)
        write_error_ = errno != 0 ? errno : EIO;
}

} // namespace frontend
