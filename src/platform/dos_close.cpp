// DosClose: a device handle or a file handle, whichever hf is.
#include "platform/device_handles.hpp"
#include "platform/file_handles.hpp"
#include "platform/os2.hpp"
#include "platform/process.hpp"

USHORT DosClose(HFILE hf) {
    if (platform::injected_failure("DosClose")) return ERROR_GEN_FAILURE;
    if (platform::close_device(hf)) return NO_ERROR;
    return platform::close_file_handle(hf);
}
