// Finding a DOS path's host file: names match case-insensitively and in
// their 8.3 form, and nothing outside the drive's folder is ever reached.
#include "machine/drives.hpp"

#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>

namespace machine {

namespace {

bool inside(const std::string& root, const std::string& path) {
    if (path == root) return true;
    if (root == "/") return true;
    return path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
           path[root.size()] == '/';
}

std::string join(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

// The host name in dir that stands for want: an exact (case-blind) match
// first, then a longer name that DOS would see cut to 8.3. The smallest
// such name wins, so the choice does not depend on the directory order.
bool find_entry(const std::string& dir, const DosName& want, std::string& found) {
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return false;
    bool exact = false;
    found.clear();
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const std::optional<DosName> dn = dos_name(name);
        if (!dn || dn->upper != want.upper) continue;
        const bool is_exact = dn->given.size() == name.size();
        if (found.empty() || (is_exact && !exact) || (is_exact == exact && name < found)) {
            found = name;
            exact = is_exact;
        }
    }
    ::closedir(d);
    return !found.empty();
}

std::string real_path(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) return {};
    std::string out = real;
    std::free(real);
    return out;
}

} // namespace

Resolved Drives::resolve(const std::string& dos_path) const {
    Resolved r;
    if (dos_path.empty()) {
        r.error = dos_error::path_not_found;
        return r;
    }
    const SplitPath split = split_dos_path(dos_path, current_);
    if (split.error != 0) {
        r.error = split.error;
        return r;
    }
    const Drive* d = find(split.drive);
    if (d == nullptr) {
        r.error = dos_error::invalid_drive;
        return r;
    }
    std::string root;
    r.error = medium(*d, root, r.volume, r.readonly);
    if (r.error != 0) return r;
    if (!split.absolute) r.parts = d->cwd;
    r.error = walk_dos_parts(r.parts, split.parts);
    if (r.error != 0) return r;
    r.dos = dos_path_text(split.drive, r.parts);

    std::string dir = root;
    for (std::size_t i = 0; i < r.parts.size(); ++i) {
        const bool last = i + 1 == r.parts.size();
        std::string name;
        if (!find_entry(dir, r.parts[i], name)) {
            if (!last) {
                r.error = dos_error::path_not_found;
                return r;
            }
            r.host = r.entry = join(dir, r.parts[i].given);
            return r;
        }
        const std::string entry = join(dir, name);
        std::string target = entry;
        struct stat st {};
        if (::lstat(entry.c_str(), &st) != 0) {
            r.error = last ? dos_error::file_not_found : dos_error::path_not_found;
            return r;
        }
        if (S_ISLNK(st.st_mode)) {
            // A link counts only while it leads to something inside the
            // drive; a dangling one could create a file anywhere. To DOS
            // such a path does not exist, and nothing may be made there.
            target = real_path(entry);
            if (target.empty() || !inside(root, target) || ::stat(target.c_str(), &st) != 0) {
                r.error = dos_error::path_not_found;
                return r;
            }
        }
        if (!last) {
            if (!S_ISDIR(st.st_mode)) {
                r.error = dos_error::path_not_found;
                return r;
            }
            dir = target;
            continue;
        }
        r.host = target;
        r.entry = entry;
        r.exists = true;
        r.is_dir = S_ISDIR(st.st_mode);
        return r;
    }
    r.host = r.entry = root;
    r.exists = r.is_dir = r.root = true;
    return r;
}

} // namespace machine
