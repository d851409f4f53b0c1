// DosDelete: removes one file (not a directory, not a read-only file).
#include "machine/machine.hpp"
#include "platform/errors.hpp"
#include "platform/os2.hpp"
#include "platform/process.hpp"

USHORT DosDelete(const char* pszFname, ULONG ulReserved) {
    if (platform::injected_failure("DosDelete")) return ERROR_GEN_FAILURE;
    if (pszFname == nullptr || ulReserved != 0) return ERROR_INVALID_PARAMETER;
    return platform::dos_error(platform::current_machine().drives.remove_file(pszFname));
}
