#include "machine/machine.hpp"

#include "cli/exit_status.hpp"

namespace machine {

Machine::Machine(const MachineConfig& cfg)
    : config(cfg), drives(cfg), clock(cfg), memory(cfg), serial(cfg), programs(cfg),
      console(*this) {}

KeyStroke Machine::read_key() {
    while (keyboard.empty()) {
        if (frontend == nullptr) throw HostExit{cli::STATUS_SCRIPT_ENDED};
        frontend->wait_for_key(*this);
    }
    return keyboard.pop();
}

bool Machine::poll_key(KeyStroke& out) {
    poll();
    if (keyboard.empty()) return false;
    out = keyboard.pop();
    return true;
}

void Machine::beep() {
    ++beeps;
    if (frontend != nullptr) frontend->beep(*this);
}

void Machine::poll() {
    if (frontend != nullptr) frontend->poll(*this);
}

} // namespace machine
