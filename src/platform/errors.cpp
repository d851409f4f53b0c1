/*
 * Turns the outcomes of host calls and drive operations into DOS error numbers. A single switch
 * maps errno values, several of them sharing one answer, and one it does not list becomes
 * ERROR_GEN_FAILURE. Beside it sits one stored error number that set_doserrno writes and doserrno
 * reads; the translations do not touch it.
 */
#include "platform/errors.hpp"

#include <cerrno>

namespace platform {

namespace {
USHORT last_doserrno = 0;
}

USHORT dos_error_from_errno(int err) {
    switch (err) {
    case 0: return NO_ERROR;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ELOOP: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENOTEMPTY: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EROFS: return ERROR_WRITE_PROTECT;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return ERROR_NOT_READY;
    default: return ERROR_GEN_FAILURE;
    }
}

USHORT dos_error(const machine::FsResult& r) {
    // A DOS number takes precedence over the errno; with both 0 the result is NO_ERROR.
    if (r.dos != 0) return static_cast<USHORT>(r.dos);
    return dos_error_from_errno(r.host_errno);
}

void set_doserrno(USHORT err) {
    last_doserrno = err;
}

USHORT doserrno() {
    return last_doserrno;
}

} // namespace platform
