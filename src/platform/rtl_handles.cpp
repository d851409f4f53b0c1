// The run-time library's low-level handles: rt_open, rt_read, rt_lseek,
// rt_filelength, rt_close. Without RT_O_BINARY a handle reads in text mode.
#include "platform/rtl_handles.hpp"
#include "machine/machine.hpp"
#include "platform/errors.hpp"
#include "platform/file_handles.hpp"
#include "platform/process.hpp"

#include <algorithm>

namespace {

// The access bits of the flags: 0 to 2 equal the OPEN_ACCESS values and pass straight into the
// request, while rt_open refuses 3.
constexpr int ACCESS_FLAGS = 0x0003;
constexpr unsigned char CTRL_Z = 0x1A;

// Records the error for rt_doserrno and gives the -1 that callers return.
int fail(USHORT err) {
    platform::set_doserrno(err);
    return -1;
}

// Text mode: CR LF becomes LF and Ctrl+Z ends the file. Reads raw bytes
// and squeezes them in place; the file position stays just after what was
// delivered (a Ctrl+Z is left unread, a lone CR at the end is checked
// against the next byte).
int text_read(HFILE h, platform::FileHandle& fh, unsigned char* buf, std::size_t count) {
    std::size_t got = 0;
    if (const USHORT err = platform::read_file(h, buf, count, got); err != NO_ERROR)
        return fail(err);
    // out never passes i, so squeezing in place overwrites only bytes already examined.
    std::size_t out = 0;
    std::uint64_t at = 0;
    for (std::size_t i = 0; i < got; ++i) {
        const unsigned char c = buf[i];
        if (c == CTRL_Z) {
            // Steps back over the Ctrl+Z and all that follows it: with 10 bytes read and Ctrl+Z at
            // index 4, the seek is -6. The next read then meets the Ctrl+Z first and delivers 0
            // bytes.
            fh.file->seek(-static_cast<std::int64_t>(got - i), machine::Whence::current, at);
            break;
        }
        if (c == '\r') {
            if (i + 1 < got) {
                // Drops only the CR; the next turn copies the LF.
                if (buf[i + 1] == '\n') continue;
            } else {
                // The CR is the last byte read, so telling a pair from a lone CR takes one more
                // byte from the file.
                unsigned char next = 0;
                std::size_t one = 0;
                if (platform::read_file(h, &next, 1, one) == NO_ERROR && one == 1) {
                    if (next == '\n') {
                        // The LF takes the CR's place, so the result still fits in count bytes.
                        buf[out++] = '\n';
                        break;
                    }
                    // Not a pair: the extra byte goes back for the next read, and the CR is
                    // delivered below.
                    fh.file->seek(-1, machine::Whence::current, at);
                }
            }
        }
        buf[out++] = c;
    }
    // Can be less than count before the end of the file, since each CR LF pair shrinks to one
    // byte.
    return static_cast<int>(out);
}

} // namespace

int rt_open(const char* path, int flags) {
    if (platform::injected_failure("rt_open")) return fail(ERROR_GEN_FAILURE);
    if ((flags & ACCESS_FLAGS) == ACCESS_FLAGS) return fail(ERROR_INVALID_PARAMETER);
    platform::OpenRequest req;
    req.mode = static_cast<USHORT>(flags & ACCESS_FLAGS);
    // Fixed at opening; rt_read later picks text or raw reading by it.
    req.text_read = (flags & RT_O_BINARY) == 0;
    HFILE h = 0;
    if (const USHORT err = platform::open_file(path, req, &h, nullptr); err != NO_ERROR)
        return fail(err);
    return h;
}

int rt_read(int handle, void* buf, unsigned count) {
    if (platform::injected_failure("rt_read")) return fail(ERROR_GEN_FAILURE);
    // Checked before the cast, which would otherwise turn 0x10005 into handle 5.
    if (handle < 0 || handle > 0xFFFF) return fail(ERROR_INVALID_HANDLE);
    const auto h = static_cast<HFILE>(handle);
    platform::FileHandle* fh = platform::file_handle(h);
    if (fh == nullptr) return fail(ERROR_INVALID_HANDLE);
    if (buf == nullptr && count != 0) return fail(ERROR_INVALID_PARAMETER);
    // The count comes back as an int: one read delivers at most INT_MAX bytes.
    const std::size_t n = std::min<std::size_t>(count, 0x7FFFFFFF);
    if (fh->text_read) return text_read(h, *fh, static_cast<unsigned char*>(buf), n);
    std::size_t got = 0;
    if (const USHORT err = platform::read_file(h, buf, n, got); err != NO_ERROR) return fail(err);
    return static_cast<int>(got);
}

// Counts the bytes in the file, so reading it all in text mode can deliver fewer.
long rt_filelength(int handle) {
    if (platform::injected_failure("rt_filelength")) return fail(ERROR_GEN_FAILURE);
    platform::FileHandle* fh =
        handle < 0 || handle > 0xFFFF ? nullptr : platform::file_handle(static_cast<HFILE>(handle));
    if (fh == nullptr) return fail(ERROR_INVALID_HANDLE);
    std::uint64_t size = 0;
    if (const machine::FsResult r = fh->file->size(size); !r.ok())
        return fail(platform::dos_error(r));
    return static_cast<long>(size);
}

// Offsets count raw file bytes even on a text-mode handle: a CR LF is two here, though rt_read
// delivers one.
long rt_lseek(int handle, long offset, int whence) {
    if (platform::injected_failure("rt_lseek")) return fail(ERROR_GEN_FAILURE);
    platform::FileHandle* fh =
        handle < 0 || handle > 0xFFFF ? nullptr : platform::file_handle(static_cast<HFILE>(handle));
    if (fh == nullptr) return fail(ERROR_INVALID_HANDLE);
    if (whence != RT_SEEK_SET && whence != RT_SEEK_CUR && whence != RT_SEEK_END)
        return fail(ERROR_INVALID_FUNCTION);
    const machine::Whence from = whence == RT_SEEK_SET   ? machine::Whence::start
                                 : whence == RT_SEEK_CUR ? machine::Whence::current
                                                         : machine::Whence::end;
    std::uint64_t at = 0;
    if (const machine::FsResult r = fh->file->seek(offset, from, at); !r.ok())
        return fail(platform::dos_error(r));
    return static_cast<long>(at);
}

int rt_close(int handle) {
    // Returns before close_file_handle, so an injected failure leaves the handle open.
    if (platform::injected_failure("rt_close")) return fail(ERROR_GEN_FAILURE);
    if (handle < 0 || handle > 0xFFFF) return fail(ERROR_INVALID_HANDLE);
    if (const USHORT err = platform::close_file_handle(static_cast<HFILE>(handle)); err != NO_ERROR)
        return fail(err);
    return 0;
}
