// The program's file handles: one table for the run-time library's handles
// and the OS/2 HFILE values of files. Also the file side of DosOpen and
// DosClose for the device services.
#pragma once

#include "machine/drives/drives.hpp"
#include "platform/os2.hpp"

#include <cstddef>
#include <memory>

namespace platform {

struct FileHandle {
    std::unique_ptr<machine::OpenFile> file;
    machine::VolumeId volume;
    USHORT mode = OPEN_ACCESS_READONLY; // DosOpen's access and sharing bits
    bool text_read = false;             // rt_read turns CR LF into LF and stops at Ctrl+Z
    bool can_read() const;
    bool can_write() const;
};

// DosOpen actions.
enum : USHORT { FILE_EXISTED = 1, FILE_CREATED = 2, FILE_TRUNCATED = 3 };

// How an open treats the file: the low and high nibbles of DosOpen's
// fsOpenFlags (FILE_OPEN / FILE_TRUNCATE / FILE_CREATE), the access and
// sharing bits of its fsOpenMode.
struct OpenRequest {
    USHORT if_exists = FILE_OPEN; // FILE_FAIL, FILE_OPEN or FILE_TRUNCATE
    bool create = false;          // create when missing
    USHORT mode = OPEN_ACCESS_READONLY;
    bool append = false;
    bool text_read = false;
    ULONG initial_size = 0;                  // of a created or truncated file
    USHORT attributes = 0;                   // 01h: read-only
    USHORT missing = ERROR_FILE_NOT_FOUND;   // error when it neither exists nor is created
    USHORT exists_error = ERROR_OPEN_FAILED; // when it exists and if_exists is FILE_FAIL
};

// Opens a file on the bound machine's drives; a DOS error, or NO_ERROR
// with the handle and the action taken.
USHORT open_file(const char* path, const OpenRequest& req, HFILE* handle, USHORT* action);

// DosOpen for a file name, with DosOpen's own arguments.
USHORT open_file_handle(const char* path, HFILE* phf, USHORT* pusAction, ULONG ulFSize,
                        USHORT usAttr, USHORT fsOpenFlags, USHORT fsOpenMode);
// DosClose for a file handle: ERROR_INVALID_HANDLE when it is not one.
USHORT close_file_handle(HFILE hf);

// The open file behind a handle, or nullptr.
FileHandle* file_handle(HFILE hf);

// Writes n bytes at the handle's position; a full medium writes what fits
// and gives ERROR_DISK_FULL.
USHORT write_file(HFILE hf, const void* data, std::size_t n, std::size_t& written);
USHORT read_file(HFILE hf, void* data, std::size_t n, std::size_t& got);

// Closes every file handle (the process end; streams are flushed first).
void close_all_handles();

} // namespace platform
