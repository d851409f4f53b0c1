// What the machine needs from whoever shows it to a person or a script.
#pragma once

#include <cstddef>

namespace machine {

class Machine;

class FrontEnd {
  public:
    virtual ~FrontEnd() = default;
    // The program waits for a key and the queue is empty. Push at least one
    // key into machine.keyboard, or end the host (throw HostExit).
    virtual void wait_for_key(Machine& m) = 0;
    // A chance to show screen changes and take pending input without
    // blocking (called from clock reads, KbdGetStatus, no-wait reads).
    virtual void poll(Machine& /*m*/) {}
    virtual void beep(Machine& /*m*/) {}
    // The installer (or another program run by the host) has ended.
    virtual void program_exited(Machine& /*m*/, int /*status*/) {}
    // A person types the keys: programs that the machine starts get them on
    // their standard input while they run (else it is empty).
    virtual bool interactive() const { return false; }

    // How the host programs the machine starts get their keys.
    enum class ProgramKeys {
        None,     // their input is empty
        Typed,    // a person's keys, as they are typed
        Scripted, // a script's, one at each key wait the program announces
    };
    virtual ProgramKeys program_keys() const {
        return interactive() ? ProgramKeys::Typed : ProgramKeys::None;
    }
    // A program with scripted keys waits for one. Push one into
    // machine.keyboard and return true; return false while the script holds
    // for a text that the program's screen does not show yet (the host asks
    // again, with `again`, when the program has written more); or end the
    // host when the script has no key for it.
    virtual bool program_waits(Machine& m, bool /*again*/) {
        wait_for_key(m);
        return true;
    }
    // A held script's text did not come in the time a program is given for
    // it: end the host.
    virtual void program_wait_expired(Machine& /*m*/) {}
    // Text written to standard output (also already on the emulated console).
    virtual void console_output(Machine& /*m*/, const char* /*data*/, std::size_t /*n*/) {}
};

// Thrown by a front end to end the host with the status it chooses (a key
// script that ran out, a terminal that went away).
struct HostExit {
    int status;
};

} // namespace machine
