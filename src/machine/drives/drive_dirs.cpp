// File and directory services on the drives: what DOS refuses whatever the
// medium is checked here, the rest is the medium's.
#include "machine/drives/drives.hpp"

#include "machine/drives/recorded_file.hpp"

namespace machine {

// A change to a file that is there is told before it is made and done after
// it: a host killed in between leaves a log that says so, not one that is
// behind the disk.
FsResult Drives::open(const Resolved& r, const OpenMode& mode, std::unique_ptr<OpenFile>& out) {
    Volume* vol = volume(r.volume);
    if (vol == nullptr) return ERROR_NOT_READY;
    const bool changes = activity_ != nullptr && (mode.write || mode.create || mode.truncate);
    const unsigned step = changes && r.exists ? activity_->change_begun(r.dos, place(r)) : 0;
    const FsResult opened = vol->open(r.parts, r.found, mode, out);
    if (opened.ok() && changes) {
        FileTouch touch;
        touch.created = mode.create;
        touch.truncated = mode.truncate;
        out = std::make_unique<RecordedFile>(std::move(out), *this, *activity_, r.dos, place(r),
                                             r.volume, touch, step);
    } else if (step != 0) {
        activity_->change_done(step);
    }
    return opened;
}

FsResult Drives::read_whole(const Resolved& r, std::string& out) {
    out.clear();
    // A host pipe or device is no DOS file (reading one could block).
    if (!r.found.regular) return ERROR_ACCESS_DENIED;
    Volume* vol = volume(r.volume);
    if (vol == nullptr) return ERROR_NOT_READY;
    return vol->read_whole(r.parts, r.found, out);
}

FsResult Drives::make_dir(const std::string& dos_path) {
    const Resolved r = resolve(dos_path);
    if (!r.error.ok()) return r.error;
    if (r.exists) return ERROR_ACCESS_DENIED;
    if (r.readonly) return ERROR_WRITE_PROTECT;
    const FsResult made = volume(r.volume)->make_dir(r.parts, r.found);
    if (made.ok() && activity_ != nullptr) activity_->dir_made(r.dos, place(r));
    return made;
}

FsResult Drives::remove_dir(const std::string& dos_path) {
    const Resolved r = resolve(dos_path);
    if (!r.error.ok()) return r.error;
    if (!r.exists || !r.is_dir) return ERROR_PATH_NOT_FOUND;
    if (r.root) return ERROR_ACCESS_DENIED;
    const Drive* d = find(r.volume.letter);
    if (d != nullptr && d->cwd == r.parts) return ERROR_CURRENT_DIRECTORY;
    if (r.readonly) return ERROR_WRITE_PROTECT;
    return volume(r.volume)->remove_dir(r.parts, r.found);
}

FsResult Drives::remove_file(const std::string& dos_path) {
    const Resolved r = resolve(dos_path);
    if (!r.error.ok()) return r.error;
    if (!r.exists) return ERROR_FILE_NOT_FOUND;
    if (r.is_dir) return ERROR_ACCESS_DENIED;
    if (r.readonly) return ERROR_WRITE_PROTECT;
    if (activity_ == nullptr) return volume(r.volume)->remove_file(r.parts, r.found);
    const unsigned step = activity_->change_begun(r.dos, place(r));
    const FsResult removed = volume(r.volume)->remove_file(r.parts, r.found);
    if (removed.ok()) activity_->file_removed(r.dos, place(r));
    activity_->change_done(step);
    return removed;
}

FsResult Drives::list_dir(const std::string& dos_path, std::vector<DirEntry>& out) const {
    out.clear();
    const Resolved r = resolve(dos_path);
    if (!r.error.ok()) return r.error;
    if (!r.exists || !r.is_dir) return ERROR_PATH_NOT_FOUND;
    return volume(r.volume)->list(r.parts, r.found, out);
}

} // namespace machine
