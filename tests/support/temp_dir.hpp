// A fresh temporary folder that is removed with its contents at the end of
// its scope (kept when TL5_KEEP_TEMP is set, for a look after a failure).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tl5test {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // The host path of rel inside the folder.
    std::string operator/(std::string_view rel) const;

    // Writes a file (creating its folders) and returns its host path.
    std::string write(std::string_view rel, std::string_view content = "") const;
    std::string mkdir(std::string_view rel) const;
    // Copies a folder tree into rel and returns the copy's host path.
    std::string copy_tree(const std::string& from, std::string_view rel) const;

    std::string read(std::string_view rel) const; // throws when missing
    // Whether the entry is there; a link counts, even one that leads nowhere.
    bool exists(std::string_view rel) const;
    // Names in a folder, sorted.
    std::vector<std::string> list(std::string_view rel = "") const;

  private:
    std::string path_;
};

} // namespace tl5test
