// What the front ends type in a person's place: the key script first, and
// answers by question name where the script is held by a wait or has run
// out. An answer half typed is finished before the script goes on.
#pragma once

#include "frontend/answer_player.hpp"
#include "frontend/key_script_player.hpp"

#include <optional>
#include <string>
#include <vector>

namespace frontend {

class ScriptedKeys {
  public:
    // Throws KeyScriptError for a script that these drives cannot play.
    ScriptedKeys(std::vector<ScriptItem> script, const machine::Drives& drives,
                 std::optional<Answers> answers);

    // At a key wait: types one key; false when neither the script nor the
    // answers have one, and why() says so in one line.
    bool type_next(machine::Machine& m);
    // A person typed a key (the terminal): a question asked after it again
    // is asked anew.
    void person_typed();
    const std::string& why() const { return why_; }

    // At the key wait of a program the machine started: the script alone
    // types (such a program asks none of the questions the answers know).
    KeyScriptPlayer::Step type_for_program(machine::Machine& m);
    bool has_keys() const { return script_.has_keys(); }

    std::size_t items_left() const { return script_.items_left(); }

  private:
    KeyScriptPlayer script_;
    std::optional<AnswerPlayer> answers_;
    std::string why_;
};

} // namespace frontend
