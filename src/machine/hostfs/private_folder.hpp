// A private temporary folder (mode 0700, in $TMPDIR or /tmp) that goes with
// its holder: removed when it is dropped, and by the next holder when the
// process that made it was killed (its lock is gone).
#pragma once

#include <memory>
#include <string>

namespace machine {

class PrivateFolder {
  public:
    // Null with errno set when it cannot be made. Folders of this prefix
    // that a killed process left behind go first.
    static std::unique_ptr<PrivateFolder> make(const std::string& prefix);
    ~PrivateFolder(); // removes the folder and everything in it
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const std::string& path() const { return path_; }

  private:
    PrivateFolder(std::string path, int lock) : path_(std::move(path)), lock_(lock) {}

    std::string path_;
    int lock_;
};

} // namespace machine
