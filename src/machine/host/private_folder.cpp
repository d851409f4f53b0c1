#include "machine/host/private_folder.hpp"

#include "machine/host/owned_fd.hpp"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace machine {

namespace {

constexpr const char* LOCK_FILE = "lock";

fs::path temp_folder() {
    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    return ec ? fs::path("/tmp") : temp;
}

// Removes the folder at `path` when it is this user's and its lock is free.
// A folder without a lock file yet gets one here: the process that is making
// it then finds its own exclusive create refused and makes another.
void remove_if_stale(const fs::path& path) {
    const OwnedFd dir(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (dir.get() < 0 || ::fstat(dir.get(), &st) != 0 || st.st_uid != ::geteuid()) return;
    const OwnedFd lock(
        ::openat(dir.get(), LOCK_FILE, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (lock.get() < 0 || ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) return;
    std::error_code ec;
    fs::remove_all(path, ec);
}

// A new folder with its lock file made and held: the lock, or -1 with errno.
int make_locked(const std::string& prefix, std::string& top) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        top = (temp_folder() / (prefix + "XXXXXX")).string();
        // mkdtemp makes it 0700: only this user sees what is in it.
        if (::mkdtemp(top.data()) == nullptr) return -1;
        const std::string lock_path = top + "/" + LOCK_FILE;
        OwnedFd lock(
            ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        // Another process judged the folder stale before it had its lock:
        // it made the lock file first (EEXIST), removed the folder already
        // (ENOENT), removes it now, or removed it while this one waited for
        // the lock.
        if (lock.get() < 0 && errno != EEXIST && errno != ENOENT) return -1;
        struct stat st {};
        if (lock.get() < 0 || ::flock(lock.get(), LOCK_EX) != 0 || ::fstat(lock.get(), &st) != 0 ||
            st.st_nlink == 0)
            continue;
        if (::mkdir((top + "/files").c_str(), 0700) != 0) {
            const int error = errno;
            std::error_code ec;
            fs::remove_all(top, ec);
            errno = error;
            return -1;
        }
        return lock.release();
    }
    errno = EAGAIN;
    return -1;
}

} // namespace

void PrivateFolder::remove_stale(const std::string& prefix) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(temp_folder(), ec))
        if (e.path().filename().string().rfind(prefix, 0) == 0) remove_if_stale(e.path());
}

std::unique_ptr<PrivateFolder> PrivateFolder::make(const std::string& prefix) {
    remove_stale(prefix);
    std::string top;
    const int lock = make_locked(prefix, top);
    if (lock < 0) return nullptr;
    return std::unique_ptr<PrivateFolder>(new PrivateFolder(top, lock));
}

PrivateFolder::~PrivateFolder() {
    std::error_code ec;
    // Read-only files go too: only the folder must be writable. The lock
    // goes last, so that no other process takes the folder meanwhile.
    fs::remove_all(top_, ec);
    if (lock_ >= 0) ::close(lock_);
}

} // namespace machine
