/*
 * Forks a child that locks the device and steers it over two pipes. The child reports one byte on
 * the first, and the constructor returns only after reading it, so the device is held by then. The
 * child then sleeps on the second until the parent closes its end.
 */
#include "support/device_holder.hpp"

#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tl5test {

DeviceHolder::DeviceHolder(const std::string& path) {
    int ready[2], letgo[2];
    if (::pipe(ready) != 0) throw std::runtime_error("pipe failed");
    if (::pipe(letgo) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        throw std::runtime_error("pipe failed");
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(ready[0]);
        ::close(letgo[1]);
        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        char ok = 0;
        if (fd >= 0 && ::ioctl(fd, TIOCEXCL) == 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ok = 1;
        if (::write(ready[1], &ok, 1) != 1) ok = 0;
        char c;
        // Nothing is ever written to this pipe: read returns 0 once the parent's end is closed,
        // which also happens if the parent dies.
        while (ok != 0 && ::read(letgo[0], &c, 1) > 0) {
        }
        // The exclusive mode stays with the terminal after a close.
        if (fd >= 0) ::ioctl(fd, TIOCNXCL);
        ::_exit(ok != 0 ? 0 : 1);
    }
    ::close(ready[1]);
    ::close(letgo[0]);
    release_fd_ = letgo[1];
    char ok = 0;
    // A child that ends without reporting closes the pipe, so this read returns 0 and does not
    // hang.
    const bool told = ::read(ready[0], &ok, 1) == 1;
    ::close(ready[0]);
    if (pid_ < 0 || !told || ok == 0) {
        // The destructor does not run when a constructor throws, so the pipe and the child are
        // cleared up here.
        release();
        throw std::runtime_error("could not hold " + path);
    }
}

DeviceHolder::~DeviceHolder() {
    release();
}

void DeviceHolder::release() {
    // Must come before waitpid, or the child would never wake and both would wait forever.
    if (release_fd_ >= 0) ::close(release_fd_);
    release_fd_ = -1;
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

} // namespace tl5test
