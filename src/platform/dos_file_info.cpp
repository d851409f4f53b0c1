// DosQFileInfo and DosSetFileInfo at level 1: the 22-byte file status of an
// open file, as its volume keeps it.
#include "machine/machine.hpp"
#include "platform/errors.hpp"
#include "platform/file_handles.hpp"
#include "platform/process.hpp"

#include <cstring>
#include <optional>

namespace {

constexpr USHORT ATTR_READ_ONLY = 0x01;
constexpr USHORT ATTR_ARCHIVE = 0x20;

FDATE date_of(machine::DosStamp s) {
    return FDATE{s.date};
}
FTIME time_of(machine::DosStamp s) {
    return FTIME{s.time};
}

// Zero date and time: leave this one alone.
std::optional<machine::DosStamp> change(FDATE d, FTIME t) {
    // Both words must be zero to skip a stamp. A date with time 0 is midnight of that day, and it
    // is passed on to be checked and set.
    if (d.value == 0 && t.value == 0) return std::nullopt;
    return machine::DosStamp{d.value, t.value};
}

// A stamp that is left alone counts as valid, so a caller may fill in one pair, zero the other two
// and still succeed.
bool valid(const std::optional<machine::DosStamp>& s) {
    return !s || machine::valid_dos_stamp(*s);
}

} // namespace

USHORT DosQFileInfo(HFILE hf, USHORT usInfoLevel, FILESTATUS* pInfo, USHORT cbInfoBuf) {
    if (platform::injected_failure("DosQFileInfo")) return ERROR_GEN_FAILURE;
    if (usInfoLevel != 1) return ERROR_INVALID_LEVEL;
    if (pInfo == nullptr) return ERROR_INVALID_PARAMETER;
    // A buffer longer than the record is accepted, and only the first sizeof(FILESTATUS) bytes of
    // it are written.
    if (cbInfoBuf < sizeof(FILESTATUS)) return ERROR_BUFFER_OVERFLOW;
    platform::FileHandle* h = platform::file_handle(hf);
    if (h == nullptr) return ERROR_INVALID_HANDLE;
    // The volume is asked at each call, not just at the open, so an open handle alone does not
    // guarantee an answer.
    if (const machine::FsResult r = platform::current_machine().drives.readable(h->volume); !r.ok())
        return platform::dos_error(r);
    machine::FileInfo info;
    if (const machine::FsResult r = h->file->info(info); !r.ok()) return platform::dos_error(r);
    // The record is built in a local and copied out whole at the end, so a call that fails leaves
    // the caller's buffer as it was.
    FILESTATUS out{};
    out.fdateCreation = date_of(info.created);
    out.ftimeCreation = time_of(info.created);
    out.fdateLastAccess = date_of(info.accessed);
    out.ftimeLastAccess = time_of(info.accessed);
    out.fdateLastWrite = date_of(info.written);
    out.ftimeLastWrite = time_of(info.written);
    out.cbFile = static_cast<ULONG>(info.size);
    out.cbFileAlloc = static_cast<ULONG>(info.allocated);
    // The archive bit is set for every file; a read-only one therefore reports 0x20 | 0x01 = 0x21.
    out.attrFile = ATTR_ARCHIVE | (info.readonly ? ATTR_READ_ONLY : 0);
    std::memcpy(pInfo, &out, sizeof out);
    return NO_ERROR;
}

USHORT DosSetFileInfo(HFILE hf, USHORT usInfoLevel, const BYTE* pInfoBuf, USHORT cbInfoBuf) {
    if (platform::injected_failure("DosSetFileInfo")) return ERROR_GEN_FAILURE;
    if (usInfoLevel != 1) return ERROR_INVALID_LEVEL;
    if (pInfoBuf == nullptr) return ERROR_INVALID_PARAMETER;
    // A short buffer gives a different error here than in DosQFileInfo, which answers
    // ERROR_BUFFER_OVERFLOW.
    if (cbInfoBuf < sizeof(FILESTATUS)) return ERROR_INSUFFICIENT_BUFFER;
    platform::FileHandle* h = platform::file_handle(hf);
    if (h == nullptr) return ERROR_INVALID_HANDLE;
    machine::Drives& drives = platform::current_machine().drives;
    if (const machine::FsResult r = drives.readable(h->volume); !r.ok())
        return platform::dos_error(r);
    // This comes before the handle's own access check, so on a write-protected volume even a
    // read-only handle gets ERROR_WRITE_PROTECT.
    if (drives.read_only(h->volume)) return ERROR_WRITE_PROTECT;
    // Changing a file's information takes a handle that may write to it.
    if (!h->can_write()) return ERROR_ACCESS_DENIED;
    FILESTATUS in{};
    // The bytes are copied into a real FILESTATUS because a BYTE pointer promises no alignment for
    // its fields.
    std::memcpy(&in, pInfoBuf, sizeof in);
    // Sizes and attributes are not set here.
    machine::StampChange stamps;
    stamps.created = change(in.fdateCreation, in.ftimeCreation);
    stamps.accessed = change(in.fdateLastAccess, in.ftimeLastAccess);
    stamps.written = change(in.fdateLastWrite, in.ftimeLastWrite);
    // All three stamps are checked before set_stamps runs, so one bad date rejects the call with
    // none of the others applied.
    if (!valid(stamps.created) || !valid(stamps.accessed) || !valid(stamps.written))
        return ERROR_INVALID_PARAMETER;
    return platform::dos_error(h->file->set_stamps(stamps));
}
