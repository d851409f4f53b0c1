#include "machine/hostfs/host_volume.hpp"

#include "machine/drives/read_to_end.hpp"
#include "machine/hostfs/host_dir.hpp"
#include "machine/hostfs/host_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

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

std::string parent(const std::string& path) {
    return path.substr(0, path.rfind('/'));
}

std::string base_name(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

std::string real_path(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) return {};
    std::string out = real;
    std::free(real);
    return out;
}

// The folder as given, made absolute: its real path is needed only to
// judge where a link inside leads. A '..' could lead elsewhere than it
// reads once a link comes before it, so such a path is resolved at once.
std::string folder_path(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path given = fs::absolute(dir, ec);
    if (ec) return {};
    for (const fs::path& part : given)
        if (part == "..") return real_path(dir);
    std::string out = given.lexically_normal().string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

// A file opened only to read it keeps its access time, as a DOS read keeps
// its directory entry; O_NOATIME is the owner's alone to ask.
int open_host(const std::string& path, int flags, mode_t perms = 0) {
    if ((flags & O_ACCMODE) == O_RDONLY) {
        const int fd = ::open(path.c_str(), flags | O_NOATIME, perms);
        if (fd >= 0 || errno != EPERM) return fd;
    }
    return ::open(path.c_str(), flags, perms);
}

bool empty_dir(const std::string& dir) {
    bool empty = true;
    return each_host_entry(dir, [&](const std::string&, bool) { return empty = false; }) && empty;
}

void fill(EntryInfo& out, const struct stat& st) {
    out.exists = true;
    out.is_dir = S_ISDIR(st.st_mode);
    out.regular = S_ISREG(st.st_mode);
    out.readonly = (st.st_mode & S_IWUSR) == 0;
    out.size = out.is_dir ? 0 : static_cast<std::uint64_t>(st.st_size);
    out.key = FileKey{0, st.st_dev, st.st_ino};
}

} // namespace

std::shared_ptr<HostVolume> HostVolume::make(const HostMedium& m) {
    auto v = std::shared_ptr<HostVolume>(new HostVolume(m));
    // Free space given in the options shrinks by what is written later.
    if (m.fixed && m.free && v->find_root().ok()) v->space_.set_baseline(v->root_);
    return v;
}

// Every host folder volume of a thread shares one cache of what was seen:
// drives that show one folder see what the machine changes through either.
// What it held may have changed before this volume was made.
HostVolume::HostVolume(const HostMedium& m)
    : medium_(m), names_(DirCache::shared()), space_(m, *names_) {
    names_->recheck();
}

HostVolume::~HostVolume() {
    drop_whole();
}

void HostVolume::drop_whole() {
    if (whole_fd_ >= 0) ::close(whole_fd_);
    whole_fd_ = -1;
    whole_bytes_.clear();
    whole_look_ = 0;
}

FsResult HostVolume::find_root() {
    // Looked for again only when its names are no longer held: the folder
    // changed, went, moved or was never read.
    if (!root_.empty() && names_->holds(root_)) return {};
    // A folder that is not there is a drive without a medium; its real path
    // is worked out again only when the folder is another one.
    struct stat st {};
    if (::stat(medium_.dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        root_.clear();
        return ERROR_NOT_READY;
    }
    const FileKey folder{0, st.st_dev, st.st_ino};
    if (root_.empty() || !(folder == root_folder_)) {
        root_ = folder_path(medium_.dir);
        real_root_.clear();
        if (root_.empty()) return ERROR_NOT_READY;
        root_folder_ = folder;
        if (!first_folder_) first_folder_ = folder;
    }
    names_->hold(root_);
    return {};
}

MediumPlace HostVolume::place() const {
    if (!first_folder_) return MediumPlace::kept;
    return place_of(medium_.dir, first_folder_->device, first_folder_->node);
}

void HostVolume::rescan() {
    drop_whole();
    names_->recheck();
    space_.changed();
}

void HostVolume::recheck() {
    names_->recheck();
}

FsResult HostVolume::lookup(const DosParts& parts, EntryInfo& out) {
    out = EntryInfo{};
    if (const FsResult r = find_root(); !r.ok()) return r;
    std::string dir = root_;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        DirCache::Found found;
        if (!names_->find(dir, parts[i], found)) {
            if (!last) return ERROR_PATH_NOT_FOUND;
            out.host = out.entry = join(dir, parts[i].given);
            out.name = parts[i].given;
            return {};
        }
        const std::string entry = join(dir, found.name);
        // A directory on the way (not a link) needs no look of its own.
        if (!last && found.is_dir) {
            dir = entry;
            continue;
        }
        std::string target = entry;
        struct stat st {};
        if (!names_->look(dir, found.name, st))
            return last ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
        if (S_ISLNK(st.st_mode)) {
            // A link counts only while it leads to something inside the
            // drive; a dangling one could create a file anywhere. To DOS
            // such a path does not exist, and nothing may be made there.
            target = real_path(entry);
            if (real_root_.empty()) real_root_ = real_path(root_);
            if (target.empty() || real_root_.empty() || !inside(real_root_, target) ||
                ::stat(target.c_str(), &st) != 0)
                return ERROR_PATH_NOT_FOUND;
        }
        if (!last) {
            if (!S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
            dir = target;
            continue;
        }
        fill(out, st);
        out.host = target;
        out.entry = entry;
        out.name = parts[i].upper;
        return {};
    }
    out.host = out.entry = root_;
    out.exists = out.is_dir = out.root = true;
    return {};
}

FsResult HostVolume::open(const DosParts& parts, const EntryInfo& at, const OpenMode& mode,
                          std::unique_ptr<OpenFile>& out) {
    if (!at.exists) {
        if (const FsResult r = space_.entry_room(root_, parent(at.host), parts.size() <= 1);
            !r.ok())
            return r;
    }
    int flags = O_NOFOLLOW | O_CLOEXEC;
    flags |= mode.read && mode.write ? O_RDWR : mode.write ? O_WRONLY : O_RDONLY;
    if (mode.append) flags |= O_APPEND;
    if (!at.exists) flags |= O_CREAT | O_EXCL;
    const bool truncate = at.exists && mode.truncate;
    if (truncate) flags |= O_TRUNC;
    const mode_t perms = mode.readonly_attribute ? 0444 : 0666;
    const int fd = open_host(at.host, flags, perms);
    if (fd < 0) return FsResult::host(errno);
    const std::string dir = parent(at.host);
    // What was seen of the file before goes now.
    if (mode.write && at.exists) names_->forget_look(dir, base_name(at.host));
    if (!at.exists || truncate) {
        note_write();
        space_.changed();
        // The size a created or replaced file starts with counts against the
        // medium like any later growth.
        if (mode.initial_size != 0) {
            const bool room = space_.grow(root_, 0, mode.initial_size) >= mode.initial_size;
            const bool sized = room && ::ftruncate(fd, static_cast<off_t>(mode.initial_size)) == 0;
            if (!sized) {
                const int err = errno;
                ::close(fd);
                if (!at.exists) ::unlink(at.host.c_str());
                space_.changed();
                return room ? FsResult::host(err) : ERROR_DISK_FULL;
            }
        }
    }
    std::optional<FileKey> key;
    if (at.exists) key = at.key;
    if (!at.exists) names_->made(dir, base_name(at.host), false);
    const std::uint64_t length = at.exists && !truncate ? at.size : mode.initial_size;
    out = std::make_unique<HostFile>(shared_from_this(), fd, dir, mode.write, mode.append, key,
                                     length);
    return {};
}

FsResult HostVolume::make_dir(const DosParts& parts, const EntryInfo& at) {
    if (const FsResult r = space_.entry_room(root_, parent(at.host), parts.size() <= 1); !r.ok())
        return r;
    // On a formatted disk a new directory takes one cluster; a full disk
    // refuses it as DOS does.
    if (!space_.room_for_dir(root_)) return ERROR_ACCESS_DENIED;
    const int rc = ::mkdir(at.host.c_str(), 0777);
    const int err = errno;
    if (rc == 0) names_->made(parent(at.host), base_name(at.host), true);
    space_.changed();
    return rc == 0 ? FsResult{} : FsResult::host(err);
}

FsResult HostVolume::remove_dir(const DosParts&, const EntryInfo& at) {
    if (!empty_dir(at.host)) return ERROR_ACCESS_DENIED;
    // A link to a directory is an entry of its own: removing it leaves the target.
    const bool link = at.entry != at.host;
    const int rc = link ? ::unlink(at.entry.c_str()) : ::rmdir(at.host.c_str());
    const int err = errno;
    if (rc == 0) names_->removed(parent(at.entry), base_name(at.entry), !link);
    space_.changed();
    return rc == 0 ? FsResult{} : FsResult::host(err);
}

FsResult HostVolume::remove_file(const DosParts&, const EntryInfo& at) {
    // The read-only attribute protects a file from deletion.
    if (at.readonly) return ERROR_ACCESS_DENIED;
    const int rc = ::unlink(at.entry.c_str());
    const int err = errno;
    if (rc == 0) names_->removed(parent(at.entry), base_name(at.entry), false);
    space_.changed();
    return rc == 0 ? FsResult{} : FsResult::host(err);
}

FsResult HostVolume::list(const DosParts& parts, const EntryInfo& at, std::vector<DirEntry>& out) {
    out.clear();
    std::vector<std::string> names;
    if (!each_host_entry(at.host, [&](const std::string& name, bool) {
            if (dos_name(name)) names.push_back(name);
            return true;
        }))
        return FsResult::host(errno);
    std::sort(names.begin(), names.end());
    DosParts path = parts;
    path.emplace_back();
    for (const std::string& name : names) {
        // Looking each name up again applies the same choice among names
        // that differ in case and the same confinement of links.
        path.back() = *dos_name(name);
        EntryInfo e;
        if (!lookup(path, e).ok() || !e.exists) continue;
        DirEntry de;
        de.name = path.back().upper;
        de.host = e.host;
        de.is_dir = e.is_dir;
        de.size = e.is_dir ? 0 : e.size;
        if (std::none_of(out.begin(), out.end(),
                         [&](const DirEntry& x) { return x.name == de.name; }))
            out.push_back(de);
    }
    return {};
}

FsResult HostVolume::read_whole(const DosParts&, const EntryInfo& at, std::string& out) {
    out.clear();
    // The file held open is this one while its key is: an open file's inode
    // cannot stand for another. Its bytes are read afresh unless the look
    // they were read under still stands: nothing may have written it since.
    const std::uint64_t look = names_->kept(parent(at.host), base_name(at.host));
    if (whole_fd_ < 0 || !(whole_key_ == at.key)) {
        drop_whole();
        whole_fd_ = open_host(at.host, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (whole_fd_ < 0) return FsResult::host(errno);
        whole_key_ = at.key;
    } else if (look != 0 && look == whole_look_) {
        out = whole_bytes_;
        return {};
    }
    whole_look_ = 0;
    if (const FsResult r = read_open_whole(at.size, out); !r.ok()) return r;
    whole_bytes_ = out;
    whole_look_ = look;
    return {};
}

FsResult HostVolume::read_open_whole(std::uint64_t size, std::string& out) {
    const FsResult res =
        read_to_end(size, out, [&](char* into, std::size_t n, std::size_t at, std::size_t& got) {
            for (;;) {
                const ssize_t k = ::pread(whole_fd_, into, n, static_cast<off_t>(at));
                if (k >= 0) {
                    got = static_cast<std::size_t>(k);
                    return FsResult{};
                }
                if (errno != EINTR) return FsResult::host(errno);
            }
        });
    if (!res.ok()) {
        out.clear();
        drop_whole();
    }
    return res;
}

FsResult HostVolume::space(VolumeSpace& out) {
    if (const FsResult r = find_root(); !r.ok()) return r;
    space_.figures(root_, out);
    return {};
}

} // namespace machine
