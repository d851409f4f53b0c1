/*
 * Holds the one machine that platform calls act on and runs programs against it. bind_machine has
 * to come first, since current_machine aborts when nothing is bound. run_program turns a return or
 * a ProgramExit into one status, then cleans up.
 */
#include "platform/process.hpp"

#include "machine/machine.hpp"
#include "platform/device_handles.hpp"

#include <cstdio>

namespace platform {

namespace {
machine::Machine* bound = nullptr;
}

namespace detail {
bool failures_named = false;

bool named_failure(const char* call) {
    return bound != nullptr && bound->config.failing_calls.count(call) != 0;
}
} // namespace detail

void bind_machine(machine::Machine* m) {
    bound = m;
    detail::failures_named = m != nullptr && !m->config.failing_calls.empty();
}

machine::Machine& current_machine() {
    if (bound == nullptr) {
        std::fputs("tl5: platform call without a machine\n", stderr);
        std::abort();
    }
    return *bound;
}

int run_program(const std::function<int()>& entry) {
    int status;
    try {
        status = entry();
    } catch (const ProgramExit& e) {
        status = e.status;
    }
    // Files and devices are closed before the front end hears of the end.
    close_all_files();
    close_all_devices();
    machine::Machine& m = current_machine();
    m.keyboard.question.clear(); // the program's questions end with it
    if (m.frontend != nullptr) m.frontend->program_exited(m, status);
    return status;
}

} // namespace platform
