// rt_exit: ends the program; run_program catches the exit, then flushes and
// closes what it left open.
#include "platform/process.hpp"
#include "platform/rtl_misc.hpp"

void rt_exit(int status) {
    throw platform::ProgramExit{status};
}
