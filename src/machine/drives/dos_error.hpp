// Outcomes of operations on drives: the DOS error numbers that the drives
// decide themselves, or a host errno that the platform layer translates.
#pragma once

#include "errors/dos_errors.hpp"

namespace machine {

// Short names of the error numbers the drives give.
namespace dos_error {
constexpr int none = NO_ERROR;
constexpr int file_not_found = ERROR_FILE_NOT_FOUND;
constexpr int path_not_found = ERROR_PATH_NOT_FOUND;
constexpr int too_many_open_files = ERROR_TOO_MANY_OPEN_FILES;
constexpr int access_denied = ERROR_ACCESS_DENIED;
constexpr int invalid_handle = ERROR_INVALID_HANDLE;
constexpr int invalid_drive = ERROR_INVALID_DRIVE;
constexpr int current_directory = ERROR_CURRENT_DIRECTORY;
constexpr int write_protect = ERROR_WRITE_PROTECT;
constexpr int not_ready = ERROR_NOT_READY;
constexpr int gen_failure = ERROR_GEN_FAILURE;
constexpr int invalid_parameter = ERROR_INVALID_PARAMETER;
constexpr int wrong_disk = ERROR_WRONG_DISK;
constexpr int disk_full = ERROR_DISK_FULL;
} // namespace dos_error

struct FsResult {
    int dos = dos_error::none; // decided by the drives
    int host_errno = 0;        // a host call failed with this errno
    bool ok() const { return dos == 0 && host_errno == 0; }
    static FsResult error(int dos) { return FsResult{dos, 0}; }
    static FsResult host(int err) { return FsResult{0, err}; }
};

} // namespace machine
