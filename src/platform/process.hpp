// Programs on the emulated machine: which machine the platform calls act
// on, and how a program's end reaches whoever started it.
#pragma once

#include <functional>

namespace machine {
class Machine;
}

namespace platform {

// Thrown by rt_exit; caught only by run_program.
struct ProgramExit {
    int status;
};

void bind_machine(machine::Machine* m);
machine::Machine& current_machine();

// Runs a program's entry point on the bound machine: its exit status,
// whether it returns or calls rt_exit. Files it left open are flushed and
// closed; the front end hears of the end.
int run_program(const std::function<int()>& entry);

namespace detail {
// Whether the bound machine names any failing call; its configuration never
// changes, so the check made for every byte written stays inline.
extern bool failures_named;
bool named_failure(const char* call);
} // namespace detail

// True when the machine's configuration makes this call fail (tests only).
inline bool injected_failure(const char* call) {
    return detail::failures_named && detail::named_failure(call);
}
// True when it makes any call fail.
inline bool any_injected_failure() {
    return detail::failures_named;
}

// Flushes and closes every stream and handle still open (the process end).
void close_all_files();

} // namespace platform
