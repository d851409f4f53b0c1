// DosGetMachineMode: whether the machine runs OS/2 (protected mode) or DOS.
#include "machine/machine.hpp"
#include "platform/os2.hpp"
#include "platform/process.hpp"

USHORT DosGetMachineMode(BYTE* pMachMode) {
    if (platform::injected_failure("DosGetMachineMode")) return ERROR_GEN_FAILURE;
    *pMachMode = platform::current_machine().protected_mode() ? MODE_PROTECTED : MODE_REAL;
    return NO_ERROR;
}
