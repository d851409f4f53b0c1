// A machine bound to the platform calls, with a front end that a test can
// script and inspect.
#pragma once

#include "machine/machine.hpp"
#include "platform/process.hpp"

#include <deque>
#include <memory>
#include <string>

namespace devices_test {

struct RecordingFrontEnd : machine::FrontEnd {
    std::deque<machine::KeyStroke> script; // fed one by one when the program waits
    int waits = 0;
    int polls = 0;
    int beeps = 0;
    std::string output;

    void wait_for_key(machine::Machine& m) override {
        ++waits;
        if (script.empty()) throw machine::HostExit{65};
        m.keyboard.push(script.front());
        script.pop_front();
    }
    void poll(machine::Machine&) override { ++polls; }
    void beep(machine::Machine&) override { ++beeps; }
    void console_output(machine::Machine&, const char* data, std::size_t n) override {
        output.append(data, n);
    }
};

class Bound {
  public:
    explicit Bound(machine::MachineConfig cfg = {}) : m(std::make_unique<machine::Machine>(cfg)) {
        m->frontend = &fe;
        platform::bind_machine(m.get());
    }
    ~Bound() { platform::bind_machine(nullptr); }
    Bound(const Bound&) = delete;
    Bound& operator=(const Bound&) = delete;

    machine::Machine& machine() { return *m; }
    machine::Screen& screen() { return m->screen; }

    RecordingFrontEnd fe;

  private:
    std::unique_ptr<machine::Machine> m;
};

inline machine::MachineConfig os2_config() {
    machine::MachineConfig cfg;
    cfg.os2 = true;
    return cfg;
}

} // namespace devices_test
