#include "machine/hostfs/private_folder.hpp"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace machine {

namespace {

// A folder is locked once made; one that is not, and is older than this,
// was left by a host that was killed.
constexpr std::time_t STALE_SECONDS = 60;

void remove_stale_folders(const fs::path& temp, const std::string& prefix) {
    std::error_code ec;
    const std::time_t now = std::time(nullptr);
    for (const auto& e : fs::directory_iterator(temp, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        struct stat st {};
        if (::lstat(e.path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::geteuid() || now - st.st_mtime < STALE_SECONDS)
            continue;
        const int fd = ::open(e.path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        // The lock goes with its holder, however that ended.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) fs::remove_all(e.path(), ec);
        ::close(fd);
    }
}

} // namespace

std::unique_ptr<PrivateFolder> PrivateFolder::make(const std::string& prefix) {
    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    if (ec) temp = "/tmp";
    remove_stale_folders(temp, prefix);
    std::string pattern = (temp / (prefix + "XXXXXX")).string();
    // mkdtemp makes it 0700: only this user sees what is in it.
    if (::mkdtemp(pattern.data()) == nullptr) return nullptr;
    const int lock = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::unique_ptr<PrivateFolder> folder(new PrivateFolder(pattern, lock));
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0) return nullptr;
    return folder;
}

PrivateFolder::~PrivateFolder() {
    std::error_code ec;
    // Read-only files go too: only the folder must be writable.
    fs::remove_all(path_, ec);
    if (lock_ >= 0) ::close(lock_);
}

} // namespace machine
