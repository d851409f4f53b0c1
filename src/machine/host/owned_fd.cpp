/*
 * Closes the held descriptor, if any, before taking the new one.
 */
#include "machine/host/owned_fd.hpp"

#include <unistd.h>

namespace machine {

void OwnedFd::reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

} // namespace machine
