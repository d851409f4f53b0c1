// Directory services: DosMkDir, DosRmDir and DosChDir.
#include "machine/machine.hpp"
#include "platform/errors.hpp"
#include "platform/process.hpp"

USHORT DosMkDir(const char* pszDirName, ULONG ulReserved) {
    if (platform::injected_failure("DosMkDir")) return ERROR_GEN_FAILURE;
    if (pszDirName == nullptr || ulReserved != 0) return ERROR_INVALID_PARAMETER;
    return platform::dos_error(platform::current_machine().drives.make_dir(pszDirName));
}

USHORT DosRmDir(const char* pszDirName, ULONG ulReserved) {
    if (platform::injected_failure("DosRmDir")) return ERROR_GEN_FAILURE;
    if (pszDirName == nullptr || ulReserved != 0) return ERROR_INVALID_PARAMETER;
    return platform::dos_error(platform::current_machine().drives.remove_dir(pszDirName));
}

USHORT DosChDir(const char* pszDirPath, ULONG ulReserved) {
    if (platform::injected_failure("DosChDir")) return ERROR_GEN_FAILURE;
    if (pszDirPath == nullptr || ulReserved != 0) return ERROR_INVALID_PARAMETER;
    return platform::dos_error(platform::current_machine().drives.change_dir(pszDirPath));
}
