/*
 * Keeps the set of removed DOS paths, loaded by open() and extended by add(), and answers through
 * hides() whether a path is covered. Unless open() has kept a writable descriptor, fd_ is -1 and
 * additions stay in memory.
 */
#include "machine/hostfs/removed_names.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <unistd.h>

namespace machine {

std::string joined(const DosParts& parts) {
    std::string out;
    for (const DosName& p : parts) out += (out.empty() ? "" : "\\") + p.upper;
    return out;
}

RemovedNames::~RemovedNames() {
    if (fd_ >= 0) ::close(fd_);
}

std::string RemovedNames::open(const std::string& path, bool readonly) {
    const int fd =
        ::open(path.c_str(),
               readonly ? O_RDONLY | O_CLOEXEC : O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    // A read-only overlay without a record has simply removed nothing.
    if (fd < 0) return readonly && errno == ENOENT ? std::string{} : std::strerror(errno);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return std::strerror(err);
        }
        text.append(buf, static_cast<std::size_t>(n));
    }
    // A last line without its line feed was cut short: it never counted.
    std::istringstream lines(text.substr(0, text.rfind('\n') + 1));
    // With no line feed at all, npos + 1 wraps to 0 and nothing is kept.
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) paths_.insert(line);
    if (readonly)
        ::close(fd);
    else
        fd_ = fd;
    return {};
}

// Tests each leading path, built as joined() builds it: with TL5 recorded, TL5\DATA\A.TXT matches
// at its first part. The root is never hidden.
bool RemovedNames::hides(const DosParts& parts) const {
    std::string path;
    for (const DosName& p : parts) {
        path += (path.empty() ? "" : "\\") + p.upper;
        if (paths_.count(path) != 0) return true;
    }
    return false;
}

bool RemovedNames::add(const DosParts& parts) {
    const std::string path = joined(parts);
    if (hides(parts)) return true;
    if (fd_ >= 0) {
        const std::string line = path + "\n";
        if (::write(fd_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            if (errno == 0) errno = EIO;
            return false;
        }
    }
    // Inserted only after the write, so a failed one leaves the name visible.
    paths_.insert(path);
    return true;
}

} // namespace machine
