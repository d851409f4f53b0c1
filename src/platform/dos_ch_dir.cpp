// DosChDir: the current directory of a drive (of the current one when the
// path names none).
#include "machine/machine.hpp"
#include "platform/errors.hpp"
#include "platform/process.hpp"

USHORT DosChDir(const char* pszDirPath, ULONG ulReserved) {
    if (platform::injected_failure("DosChDir")) return ERROR_GEN_FAILURE;
    if (pszDirPath == nullptr || ulReserved != 0) return ERROR_INVALID_PARAMETER;
    return platform::dos_error(platform::current_machine().drives.change_dir(pszDirPath));
}
