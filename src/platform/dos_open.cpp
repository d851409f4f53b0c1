// DosOpen: a name that is a COM device of the machine opens the device;
// every other name is a file, as OS/2 takes it.
#include "platform/device_handles.hpp"
#include "platform/file_handles.hpp"
#include "platform/os2.hpp"
#include "platform/process.hpp"

USHORT DosOpen(const char* pszFname, HFILE* phfOpen, USHORT* pusAction, ULONG ulFSize,
               USHORT usAttr, USHORT fsOpenFlags, USHORT fsOpenMode, ULONG ulReserved) {
    if (platform::injected_failure("DosOpen")) return ERROR_GEN_FAILURE;
    if (pszFname == nullptr || phfOpen == nullptr || pusAction == nullptr || ulReserved != 0)
        return ERROR_INVALID_PARAMETER;
    if (const int n = platform::com_number(pszFname); platform::device_exists(n))
        return platform::open_device(n, phfOpen, pusAction, fsOpenFlags, fsOpenMode);
    // No such device: the name is a file name, as OS/2 takes it.
    return platform::open_file_handle(pszFname, phfOpen, pusAction, ulFSize, usAttr, fsOpenFlags,
                                      fsOpenMode);
}
