/*
 * Collects the answers of a run by looking at the machine each time a key is taken, and keeps a
 * file of them up to date. key_taken finds the question being asked and reads its answer from the
 * screen or the drive; keep stores it and calls write when something changed. The machine is held
 * by reference and must outlive the saver.
 */
#include "host/answer_saver.hpp"

#include "frontend/cp437.hpp"
#include "host/answer_file.hpp"
#include "host/questions.hpp"
#include "machine/keymap.hpp"
#include "machine/machine.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace host {

namespace {

// These are compared with the raw code page 437 bytes of the screen cells, before utf8_of converts
// them.
constexpr std::uint8_t MARKER = 0x10;
constexpr std::uint8_t VERTICAL = 0xB3; // the frames around lists and fields
constexpr std::uint8_t FILL_DOT = 0x07; // the empty part of a field

std::string utf8_of(const machine::Screen& s, int row, int from, int to) {
    std::string out;
    for (int col = from; col < to; ++col)
        frontend::append_utf8(out, frontend::cp437_to_unicode(s.at(row, col).ch));
    return out;
}

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    return s;
}

// From col on to the frame's next line, or the row's end.
int frame_end(const machine::Screen& s, int row, int col) {
    while (col < machine::Screen::COLS && s.at(row, col).ch != VERTICAL) ++col;
    return col;
}

bool is_enter(const machine::KeyStroke& key) {
    return key.ch == '\r';
}

} // namespace

// Searches row by row from the top, so the first marker wins. The last column is left out because
// no label could follow a marker there.
std::string marker_label(const machine::Screen& s) {
    for (int row = 0; row < machine::Screen::ROWS; ++row)
        for (int col = 0; col + 1 < machine::Screen::COLS; ++col)
            if (s.at(row, col).ch == MARKER)
                return trimmed(utf8_of(s, row, col + 1, frame_end(s, row, col + 1)));
    return {};
}

// The field lies between the frame's lines on the cursor's row. Its text
// ends at the first dot; before the first key there are none, and the
// cells after the proposal are blank.
std::string field_text(const machine::Screen& s) {
    const int row = s.cursor_row;
    if (row < 0 || row >= machine::Screen::ROWS) return {};
    // Starts one cell left of the cursor. The bound keeps the column on the screen even when the
    // cursor stands past the row's end. With no frame line found, start reaches -1 and the
    // increment makes it column 0.
    int start = std::min<int>(s.cursor_col, machine::Screen::COLS) - 1;
    while (start >= 0 && s.at(row, start).ch != VERTICAL) --start;
    ++start;
    int end = start;
    while (end < machine::Screen::COLS && s.at(row, end).ch != VERTICAL &&
           s.at(row, end).ch != FILL_DOT)
        ++end;
    std::string text = utf8_of(s, row, start, end);
    // Blanks are cut only when no dot ended the text. Blanks before a dot belong to the text, so
    // "AB " followed by dots keeps its blank, while "AB   " up to the frame becomes "AB".
    if (end == machine::Screen::COLS || s.at(row, end).ch != FILL_DOT)
        while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

AnswerSaver::AnswerSaver(std::string path, const machine::Machine& m)
    : path_(std::move(path)), m_(m) {
    // Writing the heading at once makes a path that cannot be written fail here, before any answer
    // is given.
    write();
    if (write_error_ != 0)
        throw std::runtime_error("cannot write the saved answers " + path_ + ": " +
                                 std::strerror(write_error_));
}

void AnswerSaver::key_taken(const machine::KeyStroke& key) {
    const Question* q = find_question(m_.keyboard.question);
    // Esc gives no answer to any kind of question, so it leaves what was saved before untouched.
    if (q == nullptr || key == machine::keys::ESC) return;
    switch (q->kind) {
    case QuestionKind::Choice:
        if (!is_enter(key)) return;
        for (const Choice& c : q->choices)
            if (c.label == marker_label(m_.screen)) keep(q->name, c.value);
        return;
    // Any key but Esc passes a notice, so there is no choice to read off the screen.
    case QuestionKind::Notice: keep(q->name, "continue"); return;
    case QuestionKind::Text:
        if (is_enter(key)) keep(q->name, field_text(m_.screen));
        return;
    case QuestionKind::Disk: {
        // Counted from 0, negative when the drive is empty. Disk 0 is saved as "1", the numbering
        // that resolve_disk expects.
        const int disk = m_.drives.inserted(m_.config.start_drive);
        if (disk >= 0) keep(q->name, std::to_string(disk + 1));
        return;
    }
    }
}

void AnswerSaver::keep(const std::string& question, std::string value) {
    for (auto& [name, given] : answers_)
        if (name == question) {
            // The same answer given again leaves the file alone.
            if (given == value) return;
            given = std::move(value);
            write();
            return;
        }
    answers_.emplace_back(question, std::move(value));
    write();
}

void AnswerSaver::write() {
    std::string text = "# Answers saved by tl5ins; replay them with --answers.\n";
    for (const auto& [name, value] : answers_)
        text += answer_file_line(name, value, name == "modem");
    std::FILE* f = std::fopen(path_.c_str(), "w");
    bool ok = f != nullptr && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // too, since buffered text may fail to reach the disk only now.
    if (f != nullptr) ok = std::fclose(f) == 0 && ok;
    // Only the first failure is kept. EIO stands in when errno is 0, because 0 in write_error_
    // means success.
    if (!ok && write_error_ == 0) write_error_ = errno != 0 ? errno : EIO;
}

} // namespace host
