// Outcomes of operations on drives: the DOS error numbers that the drives
// decide themselves, or a host errno that the platform layer translates.
#pragma once

namespace machine {

// The DOS error numbers (the same numbers under OS/2).
namespace dos_error {
constexpr int none = 0;
constexpr int file_not_found = 2;
constexpr int path_not_found = 3;
constexpr int too_many_open_files = 4;
constexpr int access_denied = 5;
constexpr int invalid_handle = 6;
constexpr int invalid_drive = 15;
constexpr int current_directory = 16;
constexpr int write_protect = 19;
constexpr int not_ready = 21;
constexpr int gen_failure = 31;
constexpr int invalid_parameter = 87;
constexpr int wrong_disk = 34;
constexpr int disk_full = 112;
} // namespace dos_error

struct FsResult {
    int dos = dos_error::none; // decided by the drives
    int host_errno = 0;        // a host call failed with this errno
    bool ok() const { return dos == 0 && host_errno == 0; }
    static FsResult error(int dos) { return FsResult{dos, 0}; }
    static FsResult host(int err) { return FsResult{0, err}; }
};

} // namespace machine
