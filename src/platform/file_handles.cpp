#include "platform/file_handles.hpp"

#include "machine/machine.hpp"
#include "platform/errors.hpp"
#include "platform/process.hpp"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Handles 0 to 4 are the standard devices; a process has twenty in all.
constexpr int FIRST_FILE_HANDLE = 5;
constexpr int HANDLE_COUNT = 20;

std::array<std::optional<FileHandle>, HANDLE_COUNT> table;

constexpr USHORT ACCESS_MASK = 0x0007;
constexpr USHORT SHARE_MASK = 0x0070;
enum : USHORT { DENY_READ_WRITE = 0x10, DENY_WRITE = 0x20, DENY_READ = 0x30, DENY_NONE = 0x40 };

bool reads(USHORT mode) {
    return (mode & ACCESS_MASK) != OPEN_ACCESS_WRITEONLY;
}
bool writes(USHORT mode) {
    return (mode & ACCESS_MASK) != OPEN_ACCESS_READONLY;
}

// Whether a file held with sharing `share` lets another open with `mode` in.
bool admits(USHORT share, USHORT mode) {
    switch (share) {
    case DENY_READ_WRITE: return false;
    case DENY_WRITE: return !writes(mode);
    case DENY_READ: return !reads(mode);
    default: return true;
    }
}

USHORT sharing_conflict(const struct stat& st, USHORT mode) {
    for (const auto& h : table) {
        if (!h || h->device != st.st_dev || h->inode != st.st_ino) continue;
        const USHORT held_mode = h->can_read && h->can_write ? OPEN_ACCESS_READWRITE
                                 : h->can_write              ? OPEN_ACCESS_WRITEONLY
                                                             : OPEN_ACCESS_READONLY;
        if (!admits(h->share, mode) || !admits(mode & SHARE_MASK, held_mode))
            return ERROR_SHARING_VIOLATION;
    }
    return NO_ERROR;
}

int free_slot() {
    for (int i = FIRST_FILE_HANDLE; i < HANDLE_COUNT; ++i)
        if (!table[static_cast<std::size_t>(i)]) return i;
    return -1;
}

// Writes n bytes at the handle's position.
USHORT write_all(const FileHandle& h, machine::Drives& drives, const void* data, std::size_t n,
                 std::size_t& written) {
    const auto* p = static_cast<const char*>(data);
    while (written < n) {
        const ssize_t k = ::write(h.fd, p + written, n - written);
        if (k < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            drives.changed(h.volume);
            return dos_error_from_errno(err);
        }
        written += static_cast<std::size_t>(k);
    }
    return NO_ERROR;
}

} // namespace

FileHandle* file_handle(HFILE hf) {
    if (hf >= HANDLE_COUNT || !table[hf]) return nullptr;
    return &*table[hf];
}

USHORT open_file(const char* path, const OpenRequest& req, HFILE* handle, USHORT* action) {
    using namespace machine::dos_error;
    if (path == nullptr || handle == nullptr) return ERROR_INVALID_PARAMETER;
    if ((req.mode & ACCESS_MASK) > OPEN_ACCESS_READWRITE) return ERROR_INVALID_PARAMETER;
    machine::Drives& drives = current_machine().drives;
    const machine::Resolved r = drives.resolve(path);
    if (r.error != 0) return static_cast<USHORT>(r.error);
    if (r.is_dir) return access_denied;
    const int slot = free_slot();
    if (slot < 0) return too_many_open_files;

    const bool truncate = r.exists && req.if_exists == FILE_TRUNCATE;
    const bool changes = writes(req.mode) || truncate || !r.exists;
    if (r.exists && req.if_exists == 0) return req.exists_error;
    if (!r.exists && !req.create) return req.missing;
    if (changes && r.readonly) return write_protect;
    if (!r.exists) {
        if (const int err = drives.entry_room(r); err != 0) return static_cast<USHORT>(err);
    }

    int flags = O_NOFOLLOW | O_CLOEXEC;
    flags |= (req.mode & ACCESS_MASK) == OPEN_ACCESS_READWRITE ? O_RDWR
             : writes(req.mode)                                ? O_WRONLY
                                                               : O_RDONLY;
    if (req.append) flags |= O_APPEND;
    USHORT taken = FILE_EXISTED;
    if (!r.exists) {
        flags |= O_CREAT | O_EXCL;
        taken = FILE_CREATED;
    }
    if (r.exists) {
        struct stat st {};
        if (::stat(r.host.c_str(), &st) != 0) return dos_error_from_errno(errno);
        // Pipes and devices on the host are no DOS files (opening one could block).
        if (!S_ISREG(st.st_mode)) return access_denied;
        if (const USHORT c = sharing_conflict(st, req.mode); c != NO_ERROR) return c;
        if (truncate) taken = FILE_TRUNCATED;
    }
    if (truncate) flags |= O_TRUNC;
    const mode_t perms = (req.attributes & 0x01) != 0 ? 0444 : 0666;
    const int fd = ::open(r.host.c_str(), flags, perms);
    if (fd < 0) return dos_error_from_errno(errno);
    if (taken != FILE_EXISTED) {
        drives.changed(r.volume);
        // The size a created or replaced file starts with counts against the
        // medium like any later growth.
        if (req.initial_size != 0) {
            const bool room = drives.grow(r.volume, 0, req.initial_size) >= req.initial_size;
            const bool sized = room && ::ftruncate(fd, static_cast<off_t>(req.initial_size)) == 0;
            if (!sized) {
                const int err = errno;
                ::close(fd);
                if (taken == FILE_CREATED) ::unlink(r.host.c_str());
                drives.changed(r.volume);
                return room ? dos_error_from_errno(err) : static_cast<USHORT>(disk_full);
            }
        }
    }
    struct stat st {};
    ::fstat(fd, &st);
    FileHandle h;
    h.fd = fd;
    h.volume = r.volume;
    h.can_read = reads(req.mode);
    h.can_write = writes(req.mode);
    h.append = req.append;
    h.text_read = req.text_read;
    h.share = req.mode & SHARE_MASK;
    h.device = st.st_dev;
    h.inode = st.st_ino;
    table[static_cast<std::size_t>(slot)] = h;
    *handle = static_cast<HFILE>(slot);
    if (action != nullptr) *action = taken;
    return NO_ERROR;
}

USHORT open_file_handle(const char* path, HFILE* phf, USHORT* pusAction, ULONG ulFSize,
                        USHORT usAttr, USHORT fsOpenFlags, USHORT fsOpenMode) {
    OpenRequest req;
    req.if_exists = fsOpenFlags & 0x000F;
    const USHORT if_missing = (fsOpenFlags >> 4) & 0x000F;
    const USHORT share = fsOpenMode & SHARE_MASK;
    // DosOpen takes exactly one of the four sharing modes.
    if (req.if_exists > FILE_TRUNCATE || if_missing > 1 || share < DENY_READ_WRITE ||
        share > DENY_NONE)
        return ERROR_INVALID_PARAMETER;
    req.create = if_missing == 1;
    req.mode = fsOpenMode;
    req.initial_size = ulFSize;
    req.attributes = usAttr;
    req.missing = ERROR_OPEN_FAILED;
    req.exists_error = ERROR_OPEN_FAILED;
    return open_file(path, req, phf, pusAction);
}

USHORT close_file_handle(HFILE hf) {
    FileHandle* h = file_handle(hf);
    if (h == nullptr) return ERROR_INVALID_HANDLE;
    const int rc = ::close(h->fd);
    const int err = errno;
    if (h->can_write && has_machine()) current_machine().drives.changed(h->volume);
    table[hf].reset();
    return rc == 0 ? USHORT{NO_ERROR} : dos_error_from_errno(err);
}

USHORT write_file(HFILE hf, const void* data, std::size_t n, std::size_t& written) {
    written = 0;
    FileHandle* h = file_handle(hf);
    if (h == nullptr) return ERROR_INVALID_HANDLE;
    if (!h->can_write) return machine::dos_error::access_denied;
    machine::Drives& drives = current_machine().drives;
    if (const int err = drives.readable(h->volume); err != 0) return static_cast<USHORT>(err);
    if (drives.read_only(h->volume)) return machine::dos_error::write_protect;
    if (n == 0) return NO_ERROR;
    // A medium in its drive that caps nothing takes every byte: no need to
    // find where the write lands.
    if (!drives.limited(h->volume)) return write_all(*h, drives, data, n, written);
    struct stat st {};
    if (::fstat(h->fd, &st) != 0) return dos_error_from_errno(errno);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    const off_t at = h->append ? st.st_size : ::lseek(h->fd, 0, SEEK_CUR);
    if (at < 0) return dos_error_from_errno(errno);
    const std::uint64_t end = static_cast<std::uint64_t>(at) + n;
    const std::uint64_t reach = drives.grow(h->volume, size, std::max(end, size));
    std::size_t allowed = n;
    if (reach < end) allowed = reach > static_cast<std::uint64_t>(at) ? reach - at : 0;
    if (const USHORT err = write_all(*h, drives, data, allowed, written); err != NO_ERROR)
        return err;
    return written < n ? static_cast<USHORT>(machine::dos_error::disk_full) : USHORT{NO_ERROR};
}

USHORT read_file(HFILE hf, void* data, std::size_t n, std::size_t& got) {
    got = 0;
    FileHandle* h = file_handle(hf);
    if (h == nullptr) return ERROR_INVALID_HANDLE;
    if (!h->can_read) return machine::dos_error::access_denied;
    if (const int err = current_machine().drives.readable(h->volume); err != 0)
        return static_cast<USHORT>(err);
    for (;;) {
        const ssize_t k = ::read(h->fd, data, n);
        if (k >= 0) {
            got = static_cast<std::size_t>(k);
            return NO_ERROR;
        }
        if (errno != EINTR) return dos_error_from_errno(errno);
    }
}

void close_all_handles() {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i]) close_file_handle(static_cast<HFILE>(i));
}

} // namespace platform
