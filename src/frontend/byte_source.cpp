#include "frontend/byte_source.hpp"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace frontend {

int FdByteSource::next(int timeout_ms) {
    pollfd p{fd_, POLLIN, 0};
    const int ready = poll(&p, 1, timeout_ms);
    if (ready < 0) return errno == EINTR ? NONE : CLOSED;
    if (ready == 0) return NONE;
    unsigned char byte;
    const ssize_t n = read(fd_, &byte, 1);
    if (n == 1) return byte;
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return NONE;
    return CLOSED; // end of file, or EIO from a hung-up terminal
}

int StringByteSource::next(int /*timeout_ms*/) {
    if (pos_ < bytes_.size()) return static_cast<unsigned char>(bytes_[pos_++]);
    return closed_ ? CLOSED : NONE;
}

} // namespace frontend
