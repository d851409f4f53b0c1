#include "machine/fat/image_file.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace machine::fat {

ImageFile::~ImageFile() {
    if (fd_ >= 0) ::close(fd_); // releases the lock
}

std::string ImageFile::open(const std::string& path, bool readonly) {
    const int fd = ::open(path.c_str(), (readonly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return "not a regular file";
    }
    if (::flock(fd, (readonly ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        return err == EWOULDBLOCK ? "in use by another process" : std::strerror(err);
    }
    fd_ = fd;
    path_ = path;
    device_ = st.st_dev;
    node_ = st.st_ino;
    readonly_ = readonly;
    image_bytes_ = static_cast<std::uint64_t>(st.st_size);
    base_ = 0;
    bytes_ = image_bytes_;
    return {};
}

void ImageFile::set_volume(std::uint64_t offset, std::uint64_t bytes) {
    base_ = offset;
    bytes_ = bytes;
}

bool ImageFile::inside(std::uint64_t at, std::size_t n) const {
    return at <= bytes_ && n <= bytes_ - at;
}

bool ImageFile::read(std::uint64_t at, std::span<std::uint8_t> out) const {
    if (fd_ < 0 || !inside(at, out.size())) return false;
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::pread(fd_, out.data() + done, out.size() - done,
                                  static_cast<off_t>(base_ + at + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool ImageFile::write(std::uint64_t at, std::span<const std::uint8_t> data) {
    if (fd_ < 0 || readonly_ || !inside(at, data.size())) return false;
    written_ = true;
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::pwrite(fd_, data.data() + done, data.size() - done,
                                   static_cast<off_t>(base_ + at + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool ImageFile::sync() {
    if (fd_ < 0) return false;
    if (!written_) return true;
    if (::fsync(fd_) != 0) return false;
    written_ = false;
    return true;
}

} // namespace machine::fat
