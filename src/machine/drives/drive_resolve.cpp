// Finding a DOS path on the drives: the drive and its medium, the current
// directory, '.' and '..'; the medium finds the entry.
#include "machine/drives/drives.hpp"

namespace machine {

Resolved Drives::resolve(const std::string& dos_path) const {
    Resolved r;
    if (dos_path.empty()) {
        r.error = ERROR_PATH_NOT_FOUND;
        return r;
    }
    const SplitPath split = split_dos_path(dos_path, current_);
    if (!split.error.ok()) {
        r.error = split.error;
        return r;
    }
    const Drive* d = find(split.drive);
    if (d == nullptr) {
        r.error = ERROR_INVALID_DRIVE;
        return r;
    }
    Volume* vol = nullptr;
    r.error = medium(*d, vol, r.volume);
    if (!r.error.ok()) return r;
    r.readonly = read_only(r.volume);
    if (!split.absolute) r.parts = d->cwd;
    r.error = walk_dos_parts(r.parts, split.parts);
    if (!r.error.ok()) return r;
    r.dos = dos_path_text(split.drive, r.parts);
    r.error = vol->lookup(r.parts, r.found);
    if (!r.error.ok()) return r;
    r.host = r.found.host;
    r.exists = r.found.exists;
    r.is_dir = r.found.is_dir;
    r.root = r.found.root;
    return r;
}

} // namespace machine
