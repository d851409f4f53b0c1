/*
 * Lists a directory by walking the raw records of getdents64 in a stack buffer, handing each name
 * to the callback until it declines or the records end.
 */
#include "machine/hostfs/host_dir.hpp"

#include <cerrno>
#include <cstddef>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace machine {

bool each_host_entry(const std::string& dir,
                     const std::function<bool(const std::string& name, bool is_dir)>& each) {
    // opendir() would also ask the host for the directory's block size.
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    alignas(dirent64) char buf[32768];
    int err = 0;
    for (bool more = true; more;) {
        const ssize_t n = ::getdents64(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0) err = errno;
            break;
        }
        for (ssize_t at = 0; at < n && more;) {
            const auto* e = reinterpret_cast<const dirent64*>(buf + at);
            // Records vary in length, so the step is d_reclen; it is taken before the continue
            // below, which would otherwise meet the same record again.
            at += e->d_reclen;
            const std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            more = each(name, e->d_type == DT_DIR);
        }
    }
    ::close(fd);
    // Set last, because the callback and close may have changed errno.
    errno = err;
    return err == 0;
}

} // namespace machine
