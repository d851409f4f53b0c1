/*
 * Meets each key wait from the scripted keys and ends the host by exception once they have none to
 * give. Waits in wait_for_key and in program_waits both log the screen before a key is typed, and
 * both end in script_ended. Console bytes are copied out as UTF-8.
 */
#include "frontend/headless.hpp"

#include "cli/exit_status.hpp"
#include "frontend/cp437.hpp"
#include "machine/machine.hpp"

#include <unistd.h>

namespace frontend {

// no_script_ must be set before script and answers are moved from; it is, because the class
// declares it ahead of script_.
HeadlessFrontEnd::HeadlessFrontEnd(std::vector<ScriptItem> script, const machine::Drives& drives,
                                   ScreenLog* log, std::FILE* out, std::optional<Answers> answers)
    : no_script_(script.empty() && !answers),
      script_(std::move(script), drives, std::move(answers)), log_(log), out_(out) {}

void HeadlessFrontEnd::wait_for_key(machine::Machine& m) {
    if (log_ != nullptr) log_->key_wait(m);
    if (script_.type_next(m)) return;
    script_ended();
}

void HeadlessFrontEnd::script_ended() {
    // The copied output is buffered: flushed here, it comes out before the message on stderr.
    if (out_ != nullptr) std::fflush(out_);
    if (no_script_) {
        const char* why = isatty(STDIN_FILENO) != 0 ? "the run is headless (--headless)"
                                                    : "standard input is not a terminal";
        throw NoKeyScript{{cli::STATUS_SCRIPT_ENDED},
                          std::string(why) + " and no key script was given"};
    }
    std::fprintf(stderr, "tl5ins: %s\n", script_.why().c_str());
    throw machine::HostExit{cli::STATUS_SCRIPT_ENDED};
}

machine::FrontEnd::ProgramKeys HeadlessFrontEnd::program_keys() const {
    return script_.has_keys() ? ProgramKeys::Scripted : ProgramKeys::None;
}

bool HeadlessFrontEnd::program_waits(machine::Machine& m, bool again) {
    // A repeated call for the same wait is not logged again.
    if (!again && log_ != nullptr) log_->key_wait(m);
    switch (script_.type_for_program(m)) {
    case KeyScriptPlayer::Step::Typed: return true;
    // No key was typed; should the wait run out, program_wait_expired ends the run.
    case KeyScriptPlayer::Step::Held: return false;
    case KeyScriptPlayer::Step::Ended: break;
    }
    script_ended();
}

void HeadlessFrontEnd::program_wait_expired(machine::Machine& /*m*/) {
    script_ended();
}

void HeadlessFrontEnd::program_exited(machine::Machine& m, int status) {
    if (out_ != nullptr) std::fflush(out_);
    if (log_ != nullptr) log_->program_exit(m, status);
}

// The console's bytes are code page 437; a terminal or a file reader wants
// UTF-8. Bytes below 80h (text, line ends, ANSI sequences) pass unchanged.
void HeadlessFrontEnd::console_output(machine::Machine& /*m*/, const char* data, std::size_t n) {
    if (out_ == nullptr) return;
    std::string text;
    text.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // char may be signed: without the cast C4h would be negative and pass as below 80h.
        const auto byte = static_cast<std::uint8_t>(data[i]);
        if (byte < 0x80)
            text += data[i];
        else
            append_utf8(text, cp437_to_unicode(byte));
    }
    std::fwrite(text.data(), 1, text.size(), out_);
}

} // namespace frontend
