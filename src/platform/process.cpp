#include "platform/process.hpp"

#include "machine/machine.hpp"
#include "platform/comdev.hpp"
#include "platform/rtl.hpp"

#include <cstdio>

namespace platform {

namespace {
machine::Machine* bound = nullptr;
}

void bind_machine(machine::Machine* m) {
    bound = m;
}

bool has_machine() {
    return bound != nullptr;
}

machine::Machine& current_machine() {
    if (bound == nullptr) {
        std::fputs("tl5: platform call without a machine\n", stderr);
        std::abort();
    }
    return *bound;
}

bool injected_failure(const char* call) {
    // Called for every byte a program writes: only look when a test asked.
    return bound != nullptr && !bound->config.failing_calls.empty() &&
           bound->config.failing_calls.count(call) != 0;
}

int run_program(const std::function<int()>& entry) {
    int status;
    try {
        status = entry();
    } catch (const ProgramExit& e) {
        status = e.status;
    }
    close_all_files();
    close_all_devices();
    machine::Machine& m = current_machine();
    if (m.frontend != nullptr) m.frontend->program_exited(m, status);
    return status;
}

} // namespace platform

void rt_exit(int status) {
    throw platform::ProgramExit{status};
}
