/*
 * Keeps the program's open files in one fixed table whose index is the handle value. An open
 * resolves the path, checks request, sharing and protection, opens the file through the drives and
 * only then fills a slot; DosOpen's flags are first unpacked into an OpenRequest and take the same
 * path. Reads, writes and closes find their entry through file_handle, which rejects empty slots.
 * The table is shared state without a lock, and the sharing check covers just the files open in
 * it.
 */
#include "platform/file_handles.hpp"

#include "machine/machine.hpp"
#include "platform/errors.hpp"
#include "platform/open_mode.hpp"
#include "platform/process.hpp"

#include <array>
#include <optional>

namespace platform {

namespace {

// Handles 0 to 4 are the standard devices; a process has twenty in all.
constexpr int FIRST_FILE_HANDLE = 5;
constexpr int HANDLE_COUNT = 20;

std::array<std::optional<FileHandle>, HANDLE_COUNT> table;

// Compares the wanted mode with every open handle on the same file. Files are matched by key and
// not by path, and one handle that disallows the mode is enough to refuse.
USHORT sharing_conflict(const machine::FileKey& key, USHORT mode) {
    for (const auto& h : table) {
        if (!h || !(h->file->key() == key)) continue;
        if (!sharing_allows(h->mode, mode)) return ERROR_SHARING_VIOLATION;
    }
    return NO_ERROR;
}

// Gives the lowest free slot, so a closed handle's number is the first to be used again; -1 means
// that all fifteen file slots are taken.
int free_slot() {
    for (int i = FIRST_FILE_HANDLE; i < HANDLE_COUNT; ++i)
        if (!table[static_cast<std::size_t>(i)]) return i;
    return -1;
}

} // namespace

bool FileHandle::can_read() const {
    return open_reads(mode);
}

bool FileHandle::can_write() const {
    return open_writes(mode);
}

FileHandle* file_handle(HFILE hf) {
    // Handles 0 to 4 also end here with nullptr, because free_slot starts at 5 and their slots are
    // never filled. The range test must come first, as it guards the index.
    if (hf >= HANDLE_COUNT || !table[hf]) return nullptr;
    // The pointer leads into the table and is good only until this handle is closed.
    return &*table[hf];
}

USHORT open_file(const char* path, const OpenRequest& req, HFILE* handle, USHORT* action) {
    if (path == nullptr || handle == nullptr) return ERROR_INVALID_PARAMETER;
    if (!valid_access(req.mode)) return ERROR_INVALID_PARAMETER;
    machine::Drives& drives = current_machine().drives;
    const machine::Resolved r = drives.resolve(path);
    if (!r.error.ok()) return dos_error(r.error);
    if (r.is_dir) return ERROR_ACCESS_DENIED;
    // The slot is found before anything is opened, so a full table cannot leave a file created or
    // truncated without a handle.
    const int slot = free_slot();
    if (slot < 0) return ERROR_TOO_MANY_OPEN_FILES;

    const bool truncate = r.exists && req.if_exists == FILE_TRUNCATE;
    // Write access, truncation and creation all count as changes; a read-only open of an existing
    // file passes the protection test below.
    const bool changes = open_writes(req.mode) || truncate || !r.exists;
    // These two refusals come before the protection test, so a missing file that may not be
    // created reports req.missing even on protected media.
    if (r.exists && req.if_exists == FILE_FAIL) return req.exists_error;
    if (!r.exists && !req.create) return req.missing;
    if (changes && r.readonly) return ERROR_WRITE_PROTECT;
    USHORT taken = FILE_EXISTED;
    if (!r.exists) {
        taken = FILE_CREATED;
    } else {
        // Pipes and devices on the host are no DOS files (opening one could block).
        if (!r.found.regular) return ERROR_ACCESS_DENIED;
        // Sharing is settled before drives.open, which could otherwise truncate a file that
        // another handle holds.
        if (const USHORT c = sharing_conflict(r.found.key, req.mode); c != NO_ERROR) return c;
        if (truncate) taken = FILE_TRUNCATED;
    }
    machine::OpenMode mode;
    mode.read = open_reads(req.mode);
    mode.write = open_writes(req.mode);
    mode.append = req.append;
    mode.create = !r.exists;
    mode.truncate = truncate;
    // An existing file opened without truncation keeps its size, and the requested one is ignored.
    mode.initial_size = taken != FILE_EXISTED ? req.initial_size : 0;
    mode.readonly_attribute = (req.attributes & 0x01) != 0;
    std::unique_ptr<machine::OpenFile> file;
    if (const machine::FsResult res = drives.open(r, mode, file); !res.ok()) return dos_error(res);
    FileHandle h;
    h.file = std::move(file);
    h.volume = r.volume;
    h.mode = req.mode;
    h.text_read = req.text_read;
    // From here the table owns the file. The caller's handle and action are written only now, so a
    // failed open leaves both untouched.
    table[static_cast<std::size_t>(slot)] = std::move(h);
    *handle = static_cast<HFILE>(slot);
    if (action != nullptr) *action = taken;
    return NO_ERROR;
}

USHORT open_file_handle(const char* path, HFILE* phf, USHORT* pusAction, ULONG ulFSize,
                        USHORT usAttr, USHORT fsOpenFlags, USHORT fsOpenMode) {
    OpenRequest req;
    req.if_exists = fsOpenFlags & 0x000F;
    // The high nibble must be 0 or FILE_CREATE. With OS/2's values, flags 0x12 split into 2,
    // truncate when it exists, and 0x10, create when it does not.
    const USHORT if_missing = fsOpenFlags & 0x00F0;
    if (req.if_exists > FILE_TRUNCATE || (if_missing != 0 && if_missing != FILE_CREATE) ||
        !valid_sharing(fsOpenMode))
        return ERROR_INVALID_PARAMETER;
    req.create = if_missing == FILE_CREATE;
    req.mode = fsOpenMode;
    req.initial_size = ulFSize;
    req.attributes = usAttr;
    // DosOpen gives the same error for a missing file and for an unwanted existing one, unlike
    // OpenRequest's defaults.
    req.missing = ERROR_OPEN_FAILED;
    req.exists_error = ERROR_OPEN_FAILED;
    return open_file(path, req, phf, pusAction);
}

USHORT close_file_handle(HFILE hf) {
    FileHandle* h = file_handle(hf);
    if (h == nullptr) return ERROR_INVALID_HANDLE;
    // The result is kept while the slot is emptied, so the handle is gone even when the close
    // fails, and the error still reaches the caller.
    const machine::FsResult r = h->file->close();
    table[hf].reset();
    return dos_error(r);
}

USHORT write_file(HFILE hf, const void* data, std::size_t n, std::size_t& written) {
    // Cleared first, so each early return reports no bytes written.
    written = 0;
    FileHandle* h = file_handle(hf);
    if (h == nullptr) return ERROR_INVALID_HANDLE;
    if (!h->can_write()) return ERROR_ACCESS_DENIED;
    machine::Drives& drives = current_machine().drives;
    if (const machine::FsResult r = drives.readable(h->volume); !r.ok()) return dos_error(r);
    // Protection is tested at every write as well as at the open, so a volume that has become
    // read-only since then is refused.
    if (drives.read_only(h->volume)) return ERROR_WRITE_PROTECT;
    return dos_error(h->file->write(data, n, written));
}

USHORT read_file(HFILE hf, void* data, std::size_t n, std::size_t& got) {
    got = 0;
    FileHandle* h = file_handle(hf);
    if (h == nullptr) return ERROR_INVALID_HANDLE;
    if (!h->can_read()) return ERROR_ACCESS_DENIED;
    if (const machine::FsResult r = current_machine().drives.readable(h->volume); !r.ok())
        return dos_error(r);
    // got is passed through, so it may hold a count even when an error is returned.
    return dos_error(h->file->read(data, n, got));
}

// Errors from single closes are dropped so that the remaining handles are still closed; a second
// call finds an empty table and does nothing.
void close_all_handles() {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i]) close_file_handle(static_cast<HFILE>(i));
}

} // namespace platform
