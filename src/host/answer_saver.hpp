// --save-answers: the answers given in a run, on the terminal or headless,
// written as an answer file that --answers replays. An answer is read off
// the screen the moment the key that gives it is taken, as the person saw
// it: the choice beside the marker, the text in the field, the disk in the
// drive. A question asked again keeps its last answer, the one taken.
#pragma once

#include "machine/records/activity_log.hpp"

#include <string>
#include <utility>
#include <vector>

namespace machine {
class Machine;
class Screen;
} // namespace machine

namespace host {

// The label beside the list marker, and the text of the field around the
// cursor, as UTF-8; empty when the screen shows none.
std::string marker_label(const machine::Screen& screen);
std::string field_text(const machine::Screen& screen);

class AnswerSaver : public machine::ActivityListener {
  public:
    // Creates the file; throws std::runtime_error when it cannot be written.
    AnswerSaver(std::string path, const machine::Machine& m);

    void key_taken(const machine::KeyStroke& key) override;
    // The errno of the first write that failed (a full disk), 0 when none.
    int write_error() const { return write_error_; }

  private:
    void keep(const std::string& question, std::string value);
    // The whole file again: a host that dies leaves the answers so far.
    void write();

    std::string path_;
    const machine::Machine& m_;
    std::vector<std::pair<std::string, std::string>> answers_; // in the order first given
    int write_error_ = 0;
};

} // namespace host
