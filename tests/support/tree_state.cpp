/*
 * Turns a folder tree into one string, with the paths sorted so that two snapshots of an unchanged
 * tree compare equal whatever order the iterator yields.
 */
#include "support/tree_state.hpp"

#include "support/child.hpp"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace tl5test {

std::string tree_state(const std::string& dir, bool bytes_only) {
    std::vector<fs::path> paths;
    for (const auto& e : fs::recursive_directory_iterator(dir)) paths.push_back(e.path());
    std::sort(paths.begin(), paths.end());
    std::string out;
    for (const fs::path& p : paths) {
        // lstat, not stat: a symbolic link is recorded with its own mode and time, not those of
        // its target.
        struct stat st {};
        ::lstat(p.c_str(), &st);
        out += fs::relative(p, dir).string();
        if (!bytes_only)
            out += " " + std::to_string(st.st_mode) + " " + std::to_string(st.st_mtim.tv_sec) +
                   "." + std::to_string(st.st_mtim.tv_nsec);
        out += "\n";
        if (fs::is_regular_file(p)) out += read_file_or_empty(p.string()) + "\n";
    }
    return out;
}

} // namespace tl5test
