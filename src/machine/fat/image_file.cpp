/*
 * Moves raw bytes between a host file and memory at given offsets, reporting success only for
 * whole transfers. ImageFile opens its file through open_locked() and holds the descriptor, and
 * with it the lock, until it is destroyed. The size found at opening is a fixed bound: transfers
 * beyond it are refused, so writing here does not grow the image.
 */
#include "machine/fat/image_file.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace machine::fat {

int open_locked(const std::string& path, int flags, int lock, std::string& error) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    struct stat st {};
    // Checked on the descriptor, so the answer is about the file actually opened, even if the path
    // has since changed.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "not a regular file";
        return -1;
    }
    if (::flock(fd, lock | LOCK_NB) != 0) {
        // Saved first, because close() may change errno.
        const int err = errno;
        ::close(fd);
        error = err == EWOULDBLOCK ? "in use by another process" : std::strerror(err);
        return -1;
    }
    return fd;
}

bool pread_all(int fd, std::uint64_t at, std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        // pread may return less than asked: after 200 of 512 bytes, the next turn asks for 312 at
        // at + 200. Zero means the end of the file and fails.
        const ssize_t n =
            ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool pwrite_all(int fd, std::uint64_t at, std::span<const std::uint8_t> data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n =
            ::pwrite(fd, data.data() + done, data.size() - done, static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

ImageFile::~ImageFile() {
    if (fd_ >= 0) ::close(fd_); // releases the lock
}

std::string ImageFile::open(const std::string& path, bool readonly) {
    std::string error;
    const int fd =
        open_locked(path, readonly ? O_RDONLY : O_RDWR, readonly ? LOCK_SH : LOCK_EX, error);
    if (fd < 0) return error;
    struct stat st {};
    ::fstat(fd, &st);
    fd_ = fd;
    path_ = path;
    device_ = st.st_dev;
    node_ = st.st_ino;
    readonly_ = readonly;
    bytes_ = static_cast<std::uint64_t>(st.st_size);
    return {};
}

bool ImageFile::read(std::uint64_t at, std::span<std::uint8_t> out) const {
    // `at` is tested first so that bytes_ - at cannot wrap below zero.
    return fd_ >= 0 && at <= bytes_ && out.size() <= bytes_ - at && pread_all(fd_, at, out);
}

bool ImageFile::write(std::uint64_t at, std::span<const std::uint8_t> data) {
    if (fd_ < 0 || readonly_ || at > bytes_ || data.size() > bytes_ - at) return false;
    // Set before the transfer, since a failed one may still have written part of the data.
    written_ = true;
    return pwrite_all(fd_, at, data);
}

bool ImageFile::sync() {
    if (fd_ < 0) return false;
    if (!written_) return true;
    // A failed fsync keeps written_ set, so the next sync() tries again.
    if (::fsync(fd_) != 0) return false;
    written_ = false;
    return true;
}

} // namespace machine::fat
