// The communications devices COM1 ... as DosOpen, DosClose and a program's
// end reach them.
#pragma once

#include "platform/os2.hpp"

namespace platform {

// The port number of a device name COMn (any case), 0 for any other name.
int com_number(const char* name);
// Whether port n exists on the machine (0 is no port).
bool device_exists(int n);
// DosOpen of an existing port n: its access, sharing and open-action checks.
USHORT open_device(int n, HFILE* phf, USHORT* pusAction, USHORT flags, USHORT mode);
// DosClose of a device handle: false when hf is no device handle.
bool close_device(HFILE hf);

// Closes every COM device handle still open (the process end).
void close_all_devices();

} // namespace platform
