/*
 * Asks two players for a key at each wait and reduces their steps to one bool, leaving the reason
 * for having no key in why_. type_next() tries an answer under way, then the script, then the
 * answers, while type_for_program() asks the script alone and returns its step.
 */
#include "frontend/scripted_keys.hpp"

namespace frontend {

ScriptedKeys::ScriptedKeys(std::vector<ScriptItem> script, const machine::Drives& drives,
                           std::optional<Answers> answers)
    : script_(std::move(script), drives) {
    if (answers) answers_.emplace(std::move(*answers));
}

bool ScriptedKeys::type_next(machine::Machine& m) {
    if (answers_ && answers_->answering(m))
        return answers_->type_next(m) == AnswerPlayer::Step::Typed;
    const KeyScriptPlayer::Step step = script_.type_next(m);
    if (step == KeyScriptPlayer::Step::Typed) {
        // To the answers a key from the script counts as a foreign key, just like one from the
        // person.
        person_typed();
        return true;
    }
    // Empty unless the script is held, which is what the choices of why_ below test.
    const std::string held =
        step == KeyScriptPlayer::Step::Held
            ? "the key script waits for \"" + script_.held_for() + "\", which is not on the screen"
            : "";
    if (!answers_) {
        why_ = held.empty() ? "the program waits for a key and the key script has run out" : held;
        return false;
    }
    switch (answers_->type_next(m)) {
    case AnswerPlayer::Step::Typed: return true;
    // A refusal is reported even when the script is held; an unanswered question gives way to the
    // held line.
    case AnswerPlayer::Step::Refused: why_ = answers_->why(); break;
    case AnswerPlayer::Step::Unanswered: why_ = held.empty() ? answers_->why() : held; break;
    }
    return false;
}

KeyScriptPlayer::Step ScriptedKeys::type_for_program(machine::Machine& m) {
    const KeyScriptPlayer::Step step = script_.type_next(m);
    if (step == KeyScriptPlayer::Step::Held)
        why_ = "the key script waits for \"" + script_.held_for() +
               "\", which the program has not shown";
    else if (step == KeyScriptPlayer::Step::Ended)
        why_ = "the program waits for a key and the key script has run out";
    // After Typed, why_ still has its earlier text, so read it only after Held or Ended.
    return step;
}

void ScriptedKeys::person_typed() {
    if (answers_) answers_->other_key();
}

} // namespace frontend
