// Directory services on the drives: creating and removing directories,
// deleting files, listing a directory.
#include "machine/drives.hpp"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace machine {

namespace {

// An unreadable folder counts as not empty, so remove_dir refuses it. Every host entry counts,
// even one whose name dos_name rejects, so a directory that list_dir shows as empty can still be
// refused.
bool empty_dir(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return false;
    bool empty = true;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") {
            empty = false;
            break;
        }
    }
    ::closedir(d);
    return empty;
}

} // namespace

// A missing last part is no error to resolve: r.host then holds the path at which mkdir creates
// the directory.
FsResult Drives::make_dir(const std::string& dos_path) {
    const Resolved r = resolve(dos_path);
    if (r.error != 0) return FsResult::error(r.error);
    if (r.exists) return FsResult::error(dos_error::access_denied);
    if (r.readonly) return FsResult::error(dos_error::write_protect);
    // With 512-byte clusters, a subdirectory of 14 entries fills 16 slots of 32 bytes, dots
    // included; a fifteenth needs a second cluster, which entry_room asks of grow.
    if (const int err = entry_room(r); err != 0) return FsResult::error(err);
    // On a formatted disk a new directory takes one cluster; a full disk
    // refuses it as DOS does.
    if (format_bytes(r.volume) != 0 && grow(r.volume, 0, 1) == 0)
        return FsResult::error(dos_error::access_denied);
    if (::mkdir(r.host.c_str(), 0777) != 0) {
        // errno is saved first because changed() may overwrite it. The usage must be dropped on
        // failure too, since grow has already counted a cluster for a directory that was not made.
        const int err = errno;
        changed(r.volume);
        return FsResult::host(err);
    }
    changed(r.volume);
    return {};
}

FsResult Drives::remove_dir(const std::string& dos_path) {
    const Resolved r = resolve(dos_path);
    if (r.error != 0) return FsResult::error(r.error);
    if (!r.exists || !r.is_dir) return FsResult::error(dos_error::path_not_found);
    // Without this test an empty drive root would reach rmdir, which would delete the host folder
    // behind the drive.
    if (r.root) return FsResult::error(dos_error::access_denied);
    const Drive* d = find(r.volume.letter);
    // Parts compare by their upper-case form, so the spelling of the path does not matter.
    if (d != nullptr && d->cwd == r.parts) return FsResult::error(dos_error::current_directory);
    if (r.readonly) return FsResult::error(dos_error::write_protect);
    if (!empty_dir(r.host)) return FsResult::error(dos_error::access_denied);
    // A link to a directory is an entry of its own: removing it leaves the target.
    const int rc = r.entry != r.host ? ::unlink(r.entry.c_str()) : ::rmdir(r.host.c_str());
    const int err = errno;
    changed(r.volume);
    return rc == 0 ? FsResult{} : FsResult::host(err);
}

FsResult Drives::remove_file(const std::string& dos_path) {
    const Resolved r = resolve(dos_path);
    if (r.error != 0) return FsResult::error(r.error);
    if (!r.exists) return FsResult::error(dos_error::file_not_found);
    if (r.is_dir) return FsResult::error(dos_error::access_denied);
    if (r.readonly) return FsResult::error(dos_error::write_protect);
    // On POSIX systems unlink depends on the rights of the directory, not of the file, so the
    // owner's write bit has to be tested here.
    struct stat st {};
    // The read-only attribute protects a file from deletion.
    if (::stat(r.host.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0)
        return FsResult::error(dos_error::access_denied);
    // For a link, r.entry is the link itself and r.host its target; only the link goes.
    const int rc = ::unlink(r.entry.c_str());
    const int err = errno;
    changed(r.volume);
    return rc == 0 ? FsResult{} : FsResult::host(err);
}

FsResult Drives::list_dir(const std::string& dos_path, std::vector<DirEntry>& out) const {
    out.clear();
    const Resolved r = resolve(dos_path);
    if (r.error != 0) return FsResult::error(r.error);
    if (!r.exists || !r.is_dir) return FsResult::error(dos_error::path_not_found);
    DIR* d = ::opendir(r.host.c_str());
    if (d == nullptr) return FsResult::host(errno);
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != ".." && dos_name(name)) names.push_back(name);
    }
    ::closedir(d);
    // The order of readdir is arbitrary; sorting makes the listing repeatable.
    std::sort(names.begin(), names.end());
    std::string prefix = dos_path;
    // "A:" stays as it is, because "A:\" would turn the drive's current directory into its root.
    if (!prefix.empty() && prefix.back() != '\\' && prefix.back() != '/' && prefix.back() != ':')
        prefix += '\\';
    for (const std::string& name : names) {
        // Resolving each name again applies the same choice among names
        // that differ in case and the same confinement of links.
        const Resolved e = resolve(prefix + name);
        // Skips links that dangle or lead out of the drive, and entries that vanished since the
        // folder was read.
        if (e.error != 0 || !e.exists) continue;
        DirEntry de;
        de.name = e.parts.back().upper;
        de.host = e.host;
        de.is_dir = e.is_dir;
        struct stat st {};
        if (!de.is_dir && ::stat(e.host.c_str(), &st) == 0)
            de.size = static_cast<std::uint64_t>(st.st_size);
        // "longfilename.txt" and "longfilen.txt" both become LONGFILE.TXT and resolve to the same
        // host file, so the second is dropped.
        if (std::none_of(out.begin(), out.end(),
                         [&](const DirEntry& x) { return x.name == de.name; }))
            out.push_back(de);
    }
    return {};
}

} // namespace machine
