/*
 * Compares the device and inode now at a path with the expected pair; stat follows links, so a
 * link is judged by its target.
 */
#include "machine/drives/medium_place.hpp"

#include <cerrno>
#include <sys/stat.h>

namespace machine {

MediumPlace place_of(const std::string& path, std::uint64_t device, std::uint64_t node) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? MediumPlace::removed : MediumPlace::kept;
    return st.st_dev == device && st.st_ino == node ? MediumPlace::kept : MediumPlace::replaced;
}

} // namespace machine
