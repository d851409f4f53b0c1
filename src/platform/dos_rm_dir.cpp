// DosRmDir: removes an empty directory (not the current one).
#include "machine/machine.hpp"
#include "platform/errors.hpp"
#include "platform/process.hpp"

USHORT DosRmDir(const char* pszDirName, ULONG ulReserved) {
    if (platform::injected_failure("DosRmDir")) return ERROR_GEN_FAILURE;
    if (pszDirName == nullptr || ulReserved != 0) return ERROR_INVALID_PARAMETER;
    return platform::dos_error(platform::current_machine().drives.remove_dir(pszDirName));
}
