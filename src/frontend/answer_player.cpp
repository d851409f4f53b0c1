#include "frontend/answer_player.hpp"

#include "machine/machine.hpp"

#include <algorithm>

namespace frontend {

AnswerPlayer::AnswerPlayer(Answers answers) : file_(std::move(answers.file)) {
    for (Answer& a : answers.list) {
        std::string name = a.question;
        answers_.emplace(std::move(name), std::move(a));
    }
}

bool AnswerPlayer::answering(const machine::Machine& m) const {
    return !pending_.empty() && pending_for_ == m.keyboard.question;
}

void AnswerPlayer::other_key() {
    pending_.clear();
    last_.clear();
}

AnswerPlayer::Step AnswerPlayer::type_next(machine::Machine& m) {
    const std::string& question = m.keyboard.question;
    if (answering(m)) {
        m.keyboard.push(pending_.back());
        pending_.pop_back();
        return Step::Typed;
    }
    pending_.clear();
    const auto it = answers_.find(question);
    if (it == answers_.end() || it->second.keys.empty()) {
        why_ = question.empty()
                   ? "the program waits for a key that answers no named question"
                   : "the program asks " + question + ", which " + file_ + " does not answer";
        return Step::Unanswered;
    }
    const Answer& a = it->second;
    if (refused(a, question, m)) return Step::Refused;
    put_disk(a, m);
    answered_.insert(question);
    last_ = question;
    pending_.assign(a.keys.rbegin(), a.keys.rend());
    pending_for_ = question;
    m.keyboard.push(pending_.back());
    pending_.pop_back();
    return Step::Typed;
}

// Only a disk prompt is asked again when its answer was taken (the next
// cycle wants the disk once more); asked again at once, the disk was not the
// one it wants. Any other question comes back only when its answer was
// refused, and the same answer would be refused again.
bool AnswerPlayer::refused(const Answer& a, const std::string& question,
                           const machine::Machine& m) {
    const bool again = answered_.count(question) != 0;
    const bool at_once = again && question == last_;
    if (!at_once) tries_ = 0;
    const std::string& said = a.source;
    if (again && a.disk_kind == Answer::Disk::None) {
        why_ = said + " was refused: the program asks " + question + " again";
        return true;
    }
    if (!at_once) return false;
    if (a.disk_kind == Answer::Disk::Given) {
        why_ = said + " was refused: the program asks for another disk";
        return true;
    }
    if (++tries_ >= std::max(1, m.drives.disk_count(a.drive))) {
        why_ = said + ": no disk of drive " + std::string(1, a.drive) + ": is taken at " + question;
        return true;
    }
    return false;
}

void AnswerPlayer::put_disk(const Answer& a, machine::Machine& m) {
    switch (a.disk_kind) {
    case Answer::Disk::None: return;
    case Answer::Disk::Given:
        // Already in the drive: a person would only press Enter.
        if (m.drives.inserted(a.drive) != a.disk) m.drives.insert(a.drive, a.disk);
        return;
    case Answer::Disk::Next: {
        const int count = m.drives.disk_count(a.drive);
        if (count <= 0) return;
        const int now = m.drives.inserted(a.drive);
        m.drives.insert(a.drive, now + 1 >= count ? 0 : now + 1);
        return;
    }
    }
}

} // namespace frontend
