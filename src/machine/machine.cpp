#include "machine/machine.hpp"

#include "machine/mount.hpp"

#include <stdexcept>

namespace machine {

Machine::Machine(const MachineConfig& cfg, Media media, LineSockets lines)
    : config(cfg), drives(cfg, mount_media(cfg.drives, std::move(media))), clock(cfg), memory(cfg),
      serial(cfg, std::move(lines)), programs(cfg), console(*this) {
    drives.set_activity(&activity);
}

KeyStroke Machine::read_key() {
    while (keyboard.empty()) {
        // Only a front end can end a wait (with a key, or by ending the
        // host with the status it chooses).
        if (frontend == nullptr)
            throw std::logic_error("the program waits for a key and no front end can give one");
        frontend->wait_for_key(*this);
    }
    return take_key();
}

bool Machine::poll_key(KeyStroke& out) {
    poll();
    if (keyboard.empty()) return false;
    out = take_key();
    return true;
}

KeyStroke Machine::take_key() {
    const KeyStroke k = keyboard.pop();
    activity.key_taken(k);
    // A key is where the user had a turn: what they changed in the host's
    // folders meanwhile shows from here on.
    drives.recheck();
    return k;
}

void Machine::beep() {
    ++beeps;
    if (frontend != nullptr) frontend->beep(*this);
}

void Machine::poll() {
    serial.service_lines();
    if (frontend != nullptr) frontend->poll(*this);
}

} // namespace machine
