// rt_time: the calendar clock of the machine, whole seconds since the epoch.
#include "machine/machine.hpp"
#include "platform/process.hpp"
#include "platform/rtl_misc.hpp"

#include <ctime>

std::time_t rt_time() {
    machine::Machine& m = platform::current_machine();
    m.poll();
    return static_cast<std::time_t>(m.clock.now());
}
