/*
 * Judges from stat and access alone, without opening the file, whether a path could be written
 * later, and throws at the first obstacle.
 */
#include "host/output_file_check.hpp"

#include "host/option_error.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

[[noreturn]] void refuse(std::string_view what, const std::string& path, const char* reason) {
    throw OptionError("cannot write " + std::string(what) + " " + path + ": " + reason);
}

} // namespace

void check_output_file(std::string_view what, const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) refuse(what, path, std::strerror(EISDIR));
        if (::access(path.c_str(), W_OK) != 0) refuse(what, path, std::strerror(errno));
        return;
    }
    // Only a missing name goes on to the folder check. A missing folder gives ENOENT too and is
    // refused by access below.
    if (errno != ENOENT) refuse(what, path, std::strerror(errno));
    // "run.log" has no parent part, so the current folder is checked.
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty()) folder = ".";
    if (::access(folder.c_str(), W_OK | X_OK) != 0) refuse(what, path, std::strerror(errno));
}

} // namespace host
