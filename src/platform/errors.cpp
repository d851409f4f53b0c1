/*
 * Turns host errno values and drive results into the error numbers the services return, and keeps
 * one last-error value. Drive results enter through dos_error(), which uses the errno switch only
 * when the result has no DOS number. Translating never changes the stored value; that takes a
 * set_doserrno() call.
 */
#include "platform/errors.hpp"

#include <cerrno>

namespace platform {

namespace {
USHORT last_doserrno = 0;
}

USHORT dos_error_from_errno(int err) {
    using namespace machine::dos_error;
    switch (err) {
    case 0: return NO_ERROR;
    case ENOENT: return file_not_found;
    case ENOTDIR:
    case ELOOP: return path_not_found;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENOTEMPTY: return access_denied;
    case EEXIST: return ERROR_FILE_EXISTS;
    case EMFILE:
    case ENFILE: return too_many_open_files;
    case EBADF: return invalid_handle;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EROFS: return write_protect;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return disk_full;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return not_ready;
    // An unlisted errno still counts as a failure and never becomes NO_ERROR.
    default: return gen_failure;
    }
}

USHORT dos_error(const machine::FsResult& r) {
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
