/*
 * Streams the source into a mkstemp file inside the target folder, so that the final rename stays
 * within one directory. The first errno met is kept, the steps after it are skipped, and the
 * temporary name is unlinked.
 */
#include "machine/hostfs/host_copy.hpp"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace machine {

namespace {

int copy_bytes(int in, int out) {
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        // A write may take fewer bytes than asked, so the rest goes again from done; a write of 0
        // becomes EIO, as retrying could loop for ever.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buf + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return w < 0 ? errno : EIO;
            done += w;
        }
    }
}

} // namespace

int copy_host_file(const std::string& from, const std::string& dir, const std::string& name) {
    const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) return errno;
    struct stat st {};
    if (::fstat(in, &st) != 0) {
        const int err = errno;
        ::close(in);
        return err;
    }
    std::string temp = dir + "/.tl5-copy-XXXXXX";
    const int out = ::mkstemp(temp.data());
    if (out < 0) {
        const int err = errno;
        ::close(in);
        return err;
    }
    int err = copy_bytes(in, out);
    // Stamped after the bytes, since each write moves the modification time; the mode follows
    // because mkstemp makes the file 0600.
    const timespec times[2] = {st.st_atim, st.st_mtim};
    if (err == 0 && ::futimens(out, times) != 0) err = errno;
    if (err == 0 && ::fchmod(out, st.st_mode & 07777) != 0) err = errno;
    ::close(in);
    if (::close(out) != 0 && err == 0) err = errno;
    if (err == 0 && ::rename(temp.c_str(), (dir + "/" + name).c_str()) != 0) err = errno;
    if (err != 0) ::unlink(temp.c_str());
    return err;
}

} // namespace machine
