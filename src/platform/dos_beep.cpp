// DosBeep: a tone on the machine's speaker.
#include "machine/machine.hpp"
#include "platform/os2.hpp"
#include "platform/process.hpp"

namespace {
// The speaker's range, in hertz.
constexpr USHORT LOWEST_FREQUENCY = 0x25;
constexpr USHORT HIGHEST_FREQUENCY = 0x7FFF;
} // namespace

// The emulated speaker does not hold the program up for the duration: the
// front end decides how a beep is shown or heard.
USHORT DosBeep(USHORT usFrequency, USHORT /*usDuration*/) {
    if (platform::injected_failure("DosBeep")) return ERROR_GEN_FAILURE;
    if (usFrequency < LOWEST_FREQUENCY || usFrequency > HIGHEST_FREQUENCY)
        return ERROR_INVALID_FREQUENCY;
    platform::current_machine().beep();
    return NO_ERROR;
}
