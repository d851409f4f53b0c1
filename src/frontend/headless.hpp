// The headless front end: no terminal; the screen stays in memory, keys come
// from a key script and answers by name, and what the programs print is
// copied to a stream (in UTF-8) so that scripts see the closing line.
#pragma once

#include "frontend/screen_log.hpp"
#include "frontend/scripted_keys.hpp"
#include "machine/frontend.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace frontend {

// A headless run with no key script waits for a key that nothing can type:
// it ends with status 65 and this one line instead of the run's summary.
struct NoKeyScript : machine::HostExit {
    std::string line;
};

class HeadlessFrontEnd : public machine::FrontEnd {
  public:
    // log and out may be null (no screen log, console output not copied).
    // Throws KeyScriptError for a script that these drives cannot play.
    HeadlessFrontEnd(std::vector<ScriptItem> script, const machine::Drives& drives, ScreenLog* log,
                     std::FILE* out, std::optional<Answers> answers = std::nullopt);

    // Logs the screen, then types one key of the script or the answers.
    // When neither has one, one line says why and the host ends with
    // status 65 (NoKeyScript when the run was given neither).
    void wait_for_key(machine::Machine& m) override;
    // Keys left in the script after the installer go to the programs it
    // started, one at each key wait they announce, with the screen logged.
    ProgramKeys program_keys() const override;
    bool program_waits(machine::Machine& m, bool again) override;
    void program_wait_expired(machine::Machine& m) override;
    void program_exited(machine::Machine& m, int status) override;
    void console_output(machine::Machine& m, const char* data, std::size_t n) override;

    std::size_t items_left() const { return script_.items_left(); }

  private:
    [[noreturn]] void script_ended();

    bool no_script_; // neither a key script nor answers were given
    ScriptedKeys script_;
    ScreenLog* log_;
    std::FILE* out_;
};

} // namespace frontend
