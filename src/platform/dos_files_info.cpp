// DosQFileInfo and DosSetFileInfo at level 1: the 22-byte file status of an
// open file. The host keeps no creation time; the last write stands in.
#include "machine/machine.hpp"
#include "platform/dos_time.hpp"
#include "platform/errors.hpp"
#include "platform/file_handles.hpp"
#include "platform/process.hpp"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr USHORT INSUFFICIENT_BUFFER = 122;
constexpr USHORT ATTR_READ_ONLY = 0x01;
constexpr USHORT ATTR_ARCHIVE = 0x20;

std::uint64_t round_up(std::uint64_t n, std::uint64_t unit) {
    // Integer division drops the remainder after unit - 1 is added: 5000 bytes in units of 2048
    // give 7047 / 2048 = 3, so 6144. An exact multiple stays as it is and 0 stays 0. The unit must
    // not be 0.
    return (n + unit - 1) / unit * unit;
}

// Builds one futimens entry. The valid flag is only ever cleared here, so the caller sets it to
// true once, converts several stamps and tests it a single time afterwards.
timespec stamp(FDATE d, FTIME t, bool& valid) {
    timespec ts{};
    if (d.value == 0 && t.value == 0) {
        // futimens looks for this marker in the nanoseconds field and then ignores the seconds,
        // which stay 0.
        ts.tv_nsec = UTIME_OMIT; // zero date and time: leave this one alone
        return ts;
    }
    std::time_t when = 0;
    // Once one stamp has failed, the && skips later conversions and their time stays 0; that is
    // harmless only because the caller gives up when valid is false.
    valid = valid && platform::from_dos_time(d, t, when);
    ts.tv_sec = when;
    return ts;
}

} // namespace

USHORT DosQFileInfo(HFILE hf, USHORT usInfoLevel, FILESTATUS* pInfo, USHORT cbInfoBuf) {
    if (platform::injected_failure("DosQFileInfo")) return machine::dos_error::gen_failure;
    if (usInfoLevel != 1) return ERROR_INVALID_LEVEL;
    if (pInfo == nullptr) return ERROR_INVALID_PARAMETER;
    if (cbInfoBuf < sizeof(FILESTATUS)) return ERROR_BUFFER_OVERFLOW;
    platform::FileHandle* h = platform::file_handle(hf);
    if (h == nullptr) return ERROR_INVALID_HANDLE;
    // readable answers with a DOS error number here, 0 meaning none, so it is returned without
    // passing through the errno translation.
    if (const int err = platform::current_machine().drives.readable(h->volume); err != 0)
        return static_cast<USHORT>(err);
    struct stat st {};
    if (::fstat(h->fd, &st) != 0) return platform::dos_error_from_errno(errno);
    FILESTATUS out{};
    platform::to_dos_time(st.st_mtime, out.fdateLastWrite, out.ftimeLastWrite);
    platform::to_dos_time(st.st_atime, out.fdateLastAccess, out.ftimeLastAccess);
    // This must follow the conversion of st_mtime above, since it copies the finished date and
    // time.
    out.fdateCreation = out.fdateLastWrite;
    out.ftimeCreation = out.ftimeLastWrite;
    // The size is widened to an unsigned 64-bit value so that rounding up to whole clusters is
    // done before the result is narrowed to ULONG.
    const auto size = static_cast<std::uint64_t>(st.st_size);
    out.cbFile = static_cast<ULONG>(size);
    out.cbFileAlloc = static_cast<ULONG>(
        round_up(size, platform::current_machine().drives.cluster_bytes(h->volume)));
    // Only the owner's write bit decides: mode 0444 reports 0x21, mode 0644 reports 0x20, whoever
    // runs the program.
    out.attrFile = ATTR_ARCHIVE | ((st.st_mode & S_IWUSR) == 0 ? ATTR_READ_ONLY : 0);
    std::memcpy(pInfo, &out, sizeof out);
    return NO_ERROR;
}

USHORT DosSetFileInfo(HFILE hf, USHORT usInfoLevel, const BYTE* pInfoBuf, USHORT cbInfoBuf) {
    if (platform::injected_failure("DosSetFileInfo")) return machine::dos_error::gen_failure;
    if (usInfoLevel != 1) return ERROR_INVALID_LEVEL;
    if (pInfoBuf == nullptr) return ERROR_INVALID_PARAMETER;
    if (cbInfoBuf < sizeof(FILESTATUS)) return INSUFFICIENT_BUFFER;
    platform::FileHandle* h = platform::file_handle(hf);
    if (h == nullptr) return ERROR_INVALID_HANDLE;
    machine::Drives& drives = platform::current_machine().drives;
    if (const int err = drives.readable(h->volume); err != 0) return static_cast<USHORT>(err);
    if (drives.read_only(h->volume)) return machine::dos_error::write_protect;
    // Changing a file's information takes a handle that may write to it.
    if (!h->can_write) return machine::dos_error::access_denied;
    FILESTATUS in{};
    std::memcpy(&in, pInfoBuf, sizeof in);
    // Shared by both stamp calls below, whose order is fixed by futimens: last access first, last
    // write second.
    bool valid = true;
    // The creation time has no host field; sizes and attributes are not set here.
    const timespec times[2] = {stamp(in.fdateLastAccess, in.ftimeLastAccess, valid),
                               stamp(in.fdateLastWrite, in.ftimeLastWrite, valid)};
    // The test stands before futimens, so a bad access or write stamp leaves both times of the
    // file unchanged.
    if (!valid) return ERROR_INVALID_PARAMETER;
    if (::futimens(h->fd, times) != 0) return platform::dos_error_from_errno(errno);
    return NO_ERROR;
}
