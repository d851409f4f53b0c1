// rt_ignore_break: Ctrl+C and Ctrl+Break no longer end the program.
#include "machine/machine.hpp"
#include "platform/process.hpp"
#include "platform/rtl_misc.hpp"

void rt_ignore_break() {
    platform::current_machine().break_ignored = true;
}
