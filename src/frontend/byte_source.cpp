#include "frontend/byte_source.hpp"

#include "frontend/terminal_signals.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <unistd.h>

namespace frontend {

int FdByteSource::next(int timeout_ms) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    pollfd p{fd_, POLLIN, 0};
    int wait = timeout_ms;
    int ready;
    // Only the terminal's own signals end the wait early: a sequence's
    // rest must still be waited for when some other signal came.
    while ((ready = poll(&p, 1, wait)) < 0 && errno == EINTR && !terminal_signal_waiting()) {
        if (timeout_ms < 0) continue;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        wait = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
    }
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
