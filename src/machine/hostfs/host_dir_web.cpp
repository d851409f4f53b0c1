// The web build's file system (emscripten's MEMFS) has no getdents64; its
// readdir gives the same names and kinds.
#include "machine/hostfs/host_dir.hpp"

#include <cerrno>
#include <dirent.h>

namespace machine {

bool each_host_entry(const std::string& dir,
                     const std::function<bool(const std::string& name, bool is_dir)>& each) {
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return false;
    int err = 0;
    for (bool more = true; more;) {
        errno = 0;
        const dirent* e = ::readdir(d);
        if (e == nullptr) {
            err = errno;
            break;
        }
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        more = each(name, e->d_type == DT_DIR);
    }
    ::closedir(d);
    errno = err;
    return err == 0;
}

} // namespace machine
