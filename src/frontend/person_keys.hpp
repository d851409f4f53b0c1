// What a key that the person typed does, on whichever front end they typed
// it: a key for the program, a disk change, the end of the run (the terminal
// closed, or Ctrl+C before the program ignores break). Typed ahead, behind
// keys that the program has not taken yet, a disk key waits for the key wait
// where the person would have pressed it, and so do the keys typed after it.
#pragma once

#include "frontend/scripted_keys.hpp"
#include "frontend/terminal_key.hpp"
#include "frontend/type_ahead.hpp"

#include <functional>

namespace machine {
class Machine;
}

namespace frontend {

// True when the key went into the machine's queue. change_disk changes the
// disk now; throws machine::HostExit for a key that ends the run.
bool take_person_key(const TermKey& k, machine::Machine& m, bool at_key_wait, TypeAhead& ahead,
                     ScriptedKeys& script, const std::function<void()>& change_disk);

} // namespace frontend
