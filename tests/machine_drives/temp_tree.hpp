// A temporary host folder for drive tests, removed with everything in it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// Makes a uniquely named folder when constructed and deletes the whole tree when destroyed. The
// helpers take paths relative to that root; dir and file first create missing parent folders, then
// return the absolute path. Copying is deleted because two owners would each remove the same
// folder.
class TempTree {
  public:
    TempTree() {
        std::string templ = (std::filesystem::temp_directory_path() / "tl5-drives-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable local string.
        root_ = ::mkdtemp(templ.data());
    }
    ~TempTree() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    // Absolute host path of a path below the root.
    std::string path(const std::string& rel = "") const {
        return rel.empty() ? root_.string() : (root_ / rel).string();
    }
    std::string dir(const std::string& rel) const {
        std::filesystem::create_directories(root_ / rel);
        return path(rel);
    }
    std::string file(const std::string& rel, const std::string& content = "") const {
        std::filesystem::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel, std::ios::binary) << content;
        return path(rel);
    }
    std::string read(const std::string& rel) const {
        std::ifstream in(root_ / rel, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool has(const std::string& rel) const {
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link still counts as present.
        return std::filesystem::exists(std::filesystem::symlink_status(root_ / rel, ec));
    }

  private:
    std::filesystem::path root_;
};
