#include "frontend/person_keys.hpp"

#include "cli/exit_status.hpp"
#include "machine/machine.hpp"

namespace frontend {

bool take_person_key(const TermKey& k, machine::Machine& m, bool at_key_wait, TypeAhead& ahead,
                     ScriptedKeys& script, const std::function<void()>& change_disk) {
    const bool behind = !at_key_wait && (!m.keyboard.empty() || !ahead.empty());
    switch (k.kind) {
    case TermKey::Kind::None: return false;
    case TermKey::Kind::Closed: throw machine::HostExit{cli::STATUS_HANGUP};
    case TermKey::Kind::DiskCycle:
        if (behind)
            ahead.disk_key();
        else
            change_disk();
        return false;
    case TermKey::Kind::Key: break;
    }
    // Ctrl+C is a key only once the program ignores break; before that it
    // ends the run, as the break handler would.
    if (k.key.ch == 0x03 && !m.break_ignored) throw machine::HostExit{cli::STATUS_QUIT};
    script.person_typed();
    if (!ahead.empty()) {
        ahead.key(k.key);
        return false;
    }
    m.keyboard.push(k.key);
    return true;
}

} // namespace frontend
