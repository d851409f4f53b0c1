// Host errors as DOS / OS/2 error numbers: the one place where an errno
// becomes a DOS error, and the run-time library's last DOS error.
#pragma once

#include "machine/drives/fs_result.hpp"
#include "platform/os2.hpp"

namespace platform {

USHORT dos_error_from_errno(int err);
// A drive operation's outcome: its own DOS error, or its host errno translated.
USHORT dos_error(const machine::FsResult& r);

// The value rt_doserrno() reports; set by run-time calls that fail.
void set_doserrno(USHORT err);
USHORT doserrno();

} // namespace platform
