// rt_mkdir: makes a directory; -1 with rt_doserrno() giving the DOS error.
#include "platform/rtl_dirs.hpp"

#include "machine/machine.hpp"
#include "platform/errors.hpp"
#include "platform/process.hpp"

int rt_mkdir(const char* path) {
    // Stays as it is when a failure is injected, so that path reports ERROR_GEN_FAILURE without
    // touching the drives.
    USHORT err = ERROR_GEN_FAILURE;
    if (!platform::injected_failure("rt_mkdir"))
        err = path == nullptr
                  ? USHORT{ERROR_INVALID_PARAMETER}
                  : platform::dos_error(platform::current_machine().drives.make_dir(path));
    // Success leaves the last DOS error unchanged.
    if (err == NO_ERROR) return 0;
    platform::set_doserrno(err);
    return -1;
}
