// Answers by question name, played as the keys a person would type: at a
// key wait, the program names its question (machine.keyboard.question);
// the answer for that name is typed one key per wait, after the disk it
// puts in, whatever the order in which the questions come. The host reads
// and checks the answer file; this plays what it resolved.
#pragma once

#include "machine/keyboard.hpp"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace machine {
class Machine;
}

namespace frontend {

struct Answer {
    std::string question;
    std::string source; // "FILE:LINE: name = value" as the file has it, for messages
    std::vector<machine::KeyStroke> keys;
    // A disk question puts a disk into drive `drive` first: disk `disk`
    // (from 0), or the drive's next disk, again at every refusal until each
    // disk has been tried.
    enum class Disk { None, Given, Next };
    Disk disk_kind = Disk::None;
    char drive = 0;
    int disk = -1;
};

// What an answer file resolved to.
struct Answers {
    std::string file; // for messages
    std::vector<Answer> list;
};

class AnswerPlayer {
  public:
    explicit AnswerPlayer(Answers answers);

    enum class Step {
        Typed,      // a key of the answer went into the keyboard
        Unanswered, // no answer for this question
        Refused,    // the program asks again what its answer was (why())
    };
    Step type_next(machine::Machine& m);
    // Whether an answer to the question the program asks is half typed.
    bool answering(const machine::Machine& m) const;
    // Someone else typed a key (the key script, a person): a question asked
    // again after it is a new ask.
    void other_key();
    // One line: which question stopped the answers, and why.
    const std::string& why() const { return why_; }

  private:
    bool refused(const Answer& a, const std::string& question, const machine::Machine& m);
    static void put_disk(const Answer& a, machine::Machine& m);

    std::map<std::string, Answer> answers_;
    std::string file_;
    std::vector<machine::KeyStroke> pending_; // the answer's keys still to type, last first
    std::string pending_for_;
    std::string last_; // the question answered last, with nothing typed since
    int tries_ = 0;    // disks tried at last_ in a row
    std::set<std::string> answered_;
    std::string why_;
};

} // namespace frontend
