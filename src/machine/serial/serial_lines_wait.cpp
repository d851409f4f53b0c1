// The host's wait on the lines' descriptors (their pseudo-terminals and
// sockets) and on those of its own.
#include "machine/serial/serial_lines.hpp"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <vector>

namespace machine {

int SerialLines::wait(std::span<pollfd> extra, int timeout_ms) {
    std::vector<pollfd> fds(extra.begin(), extra.end());
    if (lines_.empty()) {
        const int r = ::poll(fds.data(), fds.size(), timeout_ms);
        std::copy(fds.begin(), fds.end(), extra.begin());
        return r;
    }
    for (const auto& [n, line] : lines_) line->add_fds(fds);
    int r = ::poll(fds.data(), fds.size(), wait_ms(timeout_ms));
    const int err = errno;
    service();
    if (r > 0) {
        r = 0;
        for (std::size_t i = 0; i < extra.size(); ++i) {
            extra[i].revents = fds[i].revents;
            r += fds[i].revents != 0 ? 1 : 0;
        }
    } else {
        for (pollfd& p : extra) p.revents = 0;
    }
    errno = err;
    return r;
}

} // namespace machine
