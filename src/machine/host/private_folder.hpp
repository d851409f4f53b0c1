// A private temporary folder (mode 0700, in $TMPDIR or /tmp) that goes with
// its holder: removed when it is dropped, and by the next holder when the
// process that made it is gone. PREFIXXXXXXX holds the lock file "lock",
// which the holder keeps locked while it lives, and the folder itself,
// "files": a free lock says that the folder is stale, however its holder
// ended, and nothing is judged by age or process id.
#pragma once

#include <memory>
#include <string>

namespace machine {

class PrivateFolder {
  public:
    // Null with errno set when it cannot be made. Folders of this prefix
    // that a killed process left behind go first.
    static std::unique_ptr<PrivateFolder> make(const std::string& prefix);
    // Removes the folders of this prefix that this user's processes left
    // and no living one holds; another user's are not touched.
    static void remove_stale(const std::string& prefix);
    ~PrivateFolder(); // removes the folder and everything in it
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    // The folder to use: "files" inside the one that holds the lock.
    const std::string& path() const { return path_; }

  private:
    PrivateFolder(std::string top, int lock)
        : top_(std::move(top)), path_(top_ + "/files"), lock_(lock) {}

    std::string top_;  // PREFIXXXXXXX, with the lock file
    std::string path_; // the folder in it
    int lock_;         // the lock file, held while the folder is in use
};

} // namespace machine
