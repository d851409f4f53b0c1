// DosMkDir: makes a directory (its parent must exist).
#include "machine/machine.hpp"
#include "platform/errors.hpp"
#include "platform/process.hpp"

// A null name or a nonzero reserved value is refused before the drives are touched; whatever
// make_dir reports comes back as a DOS error.
USHORT DosMkDir(const char* pszDirName, ULONG ulReserved) {
    if (platform::injected_failure("DosMkDir")) return ERROR_GEN_FAILURE;
    if (pszDirName == nullptr || ulReserved != 0) return ERROR_INVALID_PARAMETER;
    return platform::dos_error(platform::current_machine().drives.make_dir(pszDirName));
}
