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
    // Text written to standard output (also already on the emulated console).
    virtual void console_output(Machine& /*m*/, const char* /*data*/, std::size_t /*n*/) {}
};

// Thrown by a front end to end the host with the status it chooses (a key
// script that ran out, a terminal that went away).
struct HostExit {
    int status;
};

} // namespace machine
