/*
 * Collects the size, DOS stamp and, on request, SHA-256 of a regular host file. Everything is read
 * through one descriptor, so the facts belong to one file even if its path is replaced meanwhile.
 */
#include "machine/records/file_digest.hpp"

#include "machine/drives/dos_stamp.hpp"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace machine {

namespace {

bool digest_fd(int fd, std::string& hex) {
    Sha256 sha;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // A read interrupted by a signal is repeated; other errors end the digest and leave hex
        // untouched.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        sha.update(buf, static_cast<std::size_t>(n));
    }
    hex = sha.hex();
    return true;
}

} // namespace

bool file_facts(const std::string& host, bool digest, FileFacts& out) {
    // A symbolic link as the last path component makes the open fail.
    const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        out.bytes = static_cast<std::uint64_t>(st.st_size);
        const DosStamp stamp = to_dos_stamp(st.st_mtime);
        out.dos_date = stamp.date;
        out.dos_time = stamp.time;
        out.sha256.clear();
        if (digest) ok = digest_fd(fd, out.sha256);
    } else if (errno == 0) {
        errno = EISDIR;
    }
    // close() may change errno, which the caller reads after a failure.
    const int err = errno;
    ::close(fd);
    errno = err;
    return ok;
}

} // namespace machine
