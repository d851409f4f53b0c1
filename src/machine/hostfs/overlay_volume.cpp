/*
 * Presents one drive made of two host folder volumes: a path is looked for in the overlay first,
 * then in the base unless a removal record hides it. make() constructs the object and start()
 * takes the locks and sets up the overlay; for a snapshot upper_ stays null until ensure_upper()
 * runs for the first change. find() picks the layer that answers for a path and returns that
 * layer's own EntryInfo. Changes pass through make_upper_dirs() and, for existing files, copy_up()
 * before they reach upper_, while removals may also add to removed_. Opens for change, new
 * directories and removals call changed(), which marks the cached used_ stale.
 */
#include "machine/hostfs/overlay_volume.hpp"

#include "machine/hostfs/host_copy.hpp"
#include "machine/hostfs/overlay_file.hpp"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace machine {

namespace {

constexpr const char* FILES = "files";
constexpr const char* REMOVED = "removed";

// The first number given is 1048577; the counter is atomic, so volumes made on different threads
// still get different spaces.
std::uint64_t next_space() {
    static std::atomic<std::uint64_t> n{1u << 20}; // apart from the images' spaces
    return ++n;
}

// The folder locked as asked, without waiting; -1 with `error`.
int lock_folder(const std::string& dir, int how, std::string& error) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = dir + ": " + std::strerror(errno);
        return -1;
    }
    if (::flock(fd, how | LOCK_NB) != 0) {
        // Saved first, since close() may overwrite errno before the message is built.
        const int err = errno;
        ::close(fd);
        error =
            dir + ": " + (err == EWOULDBLOCK ? "in use by another process" : std::strerror(err));
        return -1;
    }
    // The lock lasts as long as this descriptor, so the caller keeps it open and closes it to let
    // go.
    return fd;
}

// Compares whole path components, not characters: /c/disk2 is not within /c/disk, though the
// string begins the same. Equal paths count as within.
bool within(const fs::path& inner, const fs::path& outer) {
    auto o = outer.begin();
    auto i = inner.begin();
    for (; o != outer.end(); ++o, ++i)
        if (i == inner.end() || *i != *o) return false;
    return true;
}

// Needs at least one part; parent_exists() returns before calling it for the root.
DosParts parent_of(const DosParts& parts) {
    return DosParts(parts.begin(), parts.end() - 1);
}

} // namespace

// Held by shared_ptr from the start because open() hands shared_from_this() to its files. When
// start() fails, dropping v runs the destructor, which releases any lock already taken.
std::shared_ptr<OverlayVolume> OverlayVolume::make(const HostMedium& base,
                                                   const std::string& overlay, std::string& error,
                                                   bool lock_base) {
    std::shared_ptr<OverlayVolume> v(new OverlayVolume(base, {}));
    error = v->start(overlay, lock_base);
    if (!error.empty()) return nullptr;
    // Must follow start(), which sets up upper_ and removed_ for an overlay that is kept.
    if (base.fixed && base.free) v->baseline_used_ = v->used();
    return v;
}

// medium_ keeps the drive's own readonly flag, which decides whether changes are refused; only the
// copy given to the base is forced read-only.
OverlayVolume::OverlayVolume(const HostMedium& base, std::string upper_dir)
    : medium_(base), upper_dir_(std::move(upper_dir)), space_id_(next_space()) {
    HostMedium b = base;
    b.readonly = true; // never written, whatever the drive may do
    base_ = HostVolume::make(b);
}

// Closing the descriptors releases the locks. Either may still be -1: the base's when the caller
// holds that lock, the overlay's for a snapshot.
OverlayVolume::~OverlayVolume() {
    if (base_lock_ >= 0) ::close(base_lock_);
    if (overlay_lock_ >= 0) ::close(overlay_lock_);
}

std::string OverlayVolume::start(const std::string& overlay, bool lock_base) {
    std::string error;
    if (lock_base && (base_lock_ = lock_folder(medium_.dir, LOCK_SH, error)) < 0) return error;
    if (overlay.empty()) return {}; // a snapshot makes its folder when first written
    std::error_code ec;
    // Links are resolved before comparing, and the overlay need not exist yet. This comes before
    // mkdir, so a refused overlay is not created inside the base.
    const fs::path real_base = fs::weakly_canonical(medium_.dir, ec);
    const fs::path real_overlay = fs::weakly_canonical(overlay, ec);
    if (within(real_overlay, real_base) || within(real_base, real_overlay))
        return "the overlay " + overlay + " must lie outside the folder it overlays";
    if (!medium_.readonly && ::mkdir(overlay.c_str(), 0777) != 0 && errno != EEXIST)
        return "cannot make the overlay " + overlay + ": " + std::strerror(errno);
    // Any other name means the folder serves another purpose, so it is refused before anything is
    // written into it.
    for (const auto& e : fs::directory_iterator(overlay, ec)) {
        const std::string name = e.path().filename().string();
        if (name != FILES && name != REMOVED)
            return overlay + " is not an overlay folder (it holds " + name + ")";
    }
    // A folder that cannot be opened gives an end iterator: the loop runs zero times and the
    // failure shows only here.
    if (ec) return "the overlay " + overlay + ": " + ec.message();
    // Read-only drives can share one overlay; a writable one needs it alone.
    overlay_lock_ = lock_folder(overlay, medium_.readonly ? LOCK_SH : LOCK_EX, error);
    if (overlay_lock_ < 0) return "the overlay " + error;
    upper_dir_ = overlay + "/" + FILES;
    if (!medium_.readonly && ::mkdir(upper_dir_.c_str(), 0777) != 0 && errno != EEXIST)
        return "cannot make " + upper_dir_ + ": " + std::strerror(errno);
    if (std::string why = removed_.open(overlay + "/" + REMOVED, medium_.readonly); !why.empty())
        return overlay + "/" + REMOVED + ": " + why;
    HostMedium u;
    u.dir = upper_dir_;
    u.readonly = medium_.readonly;
    upper_ = HostVolume::make(u);
    return {};
}

// Does nothing once upper_ is set. If a step fails, upper_ stays null, so the next change tries
// again from the beginning.
FsResult OverlayVolume::ensure_upper() {
    if (upper_) return {};
    private_ = PrivateFolder::make("tl5-snapshot-");
    if (!private_) return FsResult::host(errno);
    upper_dir_ = private_->path() + "/" + FILES;
    if (::mkdir(upper_dir_.c_str(), 0700) != 0) return FsResult::host(errno);
    HostMedium u;
    u.dir = upper_dir_;
    upper_ = HostVolume::make(u);
    return {};
}

// Succeeds with Layer::None when the name is missing but its parent is a directory, which is what
// a caller about to create it needs. A missing parent is an error instead.
FsResult OverlayVolume::find(const DosParts& parts, Found& out) {
    out = Found{};
    if (upper_) {
        const FsResult r = upper_->lookup(parts, out.info);
        if (r.ok() && out.info.exists) {
            out.layer = Layer::Upper;
            return {};
        }
        // The overlay's tree holds only the directories that changes needed, so a path missing
        // there must not stop the search; other errors do.
        if (!r.ok() && r != ERROR_PATH_NOT_FOUND && r != ERROR_NOT_READY) return r;
    }
    // Records are not erased when a name is made again, so a directory removed and recreated shows
    // its overlay contents without the base's old ones.
    if (!removed_.hides(parts)) {
        const FsResult r = base_->lookup(parts, out.info);
        if (r.ok() && out.info.exists) {
            out.layer = Layer::Base;
            return {};
        }
        if (!r.ok() && r != ERROR_PATH_NOT_FOUND) return r;
    }
    // A failed lookup may have left one layer's details in info.
    out.info = EntryInfo{};
    return parent_exists(parts);
}

// Recurses through find() one level at a time: for A\B\C it asks for A\B, and only if that is
// missing for A. The root and names directly in it end the recursion.
FsResult OverlayVolume::parent_exists(const DosParts& parts) {
    if (parts.size() <= 1) return {};
    Found p;
    if (const FsResult r = find(parent_of(parts), p); !r.ok()) return r;
    return p.layer != Layer::None && p.info.is_dir ? FsResult{} : ERROR_PATH_NOT_FOUND;
}

// Ids count up from 1 in order of first use; emplace() leaves an existing path's id alone.
FileKey OverlayVolume::key_of(const DosParts& parts) {
    // The same file whichever layer holds it: a copy made to change it is
    // still the file that another handle has open.
    const auto [it, added] = ids_.emplace(joined(parts), ids_.size() + 1);
    return FileKey{space_id_, 0, it->second};
}

FsResult OverlayVolume::lookup(const DosParts& parts, EntryInfo& out) {
    Found f;
    if (const FsResult r = find(parts, f); !r.ok()) return r;
    out = f.info;
    // Neither layer alone holds a directory: programs get copies of it,
    // as on an image.
    out.host.clear();
    out.entry.clear();
    out.root = parts.empty();
    if (f.layer == Layer::None) {
        // A missing name is returned as the caller spelled it, an existing one in upper case.
        out.name = parts.back().given;
        return {};
    }
    if (!out.root) out.name = parts.back().upper;
    if (!out.is_dir) out.key = key_of(parts);
    return {};
}

// For A\B\C.TXT this makes A, then A\B, skipping those already there. With a single part it only
// ensures that the overlay exists.
FsResult OverlayVolume::make_upper_dirs(const DosParts& parts) {
    if (const FsResult r = ensure_upper(); !r.ok()) return r;
    for (std::size_t n = 1; n < parts.size(); ++n) {
        const DosParts dir(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(n));
        EntryInfo e;
        if (const FsResult r = upper_->lookup(dir, e); !r.ok()) return r;
        if (e.exists) {
            if (!e.is_dir) return ERROR_PATH_NOT_FOUND;
            continue;
        }
        if (const FsResult r = upper_->make_dir(dir, e); !r.ok()) return r;
    }
    return {};
}

FsResult OverlayVolume::copy_up(const DosParts& parts) {
    Found f;
    if (const FsResult r = find(parts, f); !r.ok()) return r;
    // A file already in the overlay must not be overwritten by the base's older one, and a missing
    // name has nothing to copy.
    if (f.layer != Layer::Base) return {};
    if (const FsResult r = make_upper_dirs(parts); !r.ok()) return r;
    EntryInfo to;
    if (const FsResult r = upper_->lookup(parts, to); !r.ok()) return r;
    // The target folder comes from the overlay's lookup, while the file keeps the name it has in
    // the base.
    const std::string dir = to.host.substr(0, to.host.rfind('/'));
    const std::string name = f.info.entry.substr(f.info.entry.rfind('/') + 1);
    const int err = copy_host_file(f.info.host, dir, name);
    // The copy was made behind upper_'s back, so it has to read its folder again before a lookup
    // can find the file.
    upper_->rescan();
    return err == 0 ? FsResult{} : FsResult::host(err);
}

FsResult OverlayVolume::open(const DosParts& parts, const EntryInfo&, const OpenMode& mode,
                             std::unique_ptr<OpenFile>& out) {
    const bool changes = mode.write || mode.create || mode.truncate || mode.initial_size > 0;
    Found f;
    if (const FsResult r = find(parts, f); !r.ok()) return r;
    if (!changes) {
        if (f.layer == Layer::None) return ERROR_FILE_NOT_FOUND;
        // The inner open gets f.info, not the caller's entry, because lookup() blanks the host
        // paths there.
        HostVolume& layer = f.layer == Layer::Upper ? *upper_ : *base_;
        std::unique_ptr<OpenFile> inner;
        if (const FsResult r = layer.open(parts, f.info, mode, inner); !r.ok()) return r;
        out = std::make_unique<OverlayFile>(shared_from_this(), parts, std::move(inner),
                                            key_of(parts), f.layer == Layer::Base, false);
        return {};
    }
    if (medium_.readonly) return ERROR_WRITE_PROTECT;
    if (f.layer == Layer::None) {
        if (const FsResult r = entry_room(parts); !r.ok()) return r;
        if (const FsResult r = make_upper_dirs(parts); !r.ok()) return r;
    }
    const std::uint64_t old_size = f.layer == Layer::None ? 0 : f.info.size;
    // Checked before copy_up(), so a refused size copies nothing. A new file asking for 5000 bytes
    // when grow(0, 5000) gives 4096 ends here.
    if (limited() && mode.initial_size > 0 && grow(old_size, mode.initial_size) < mode.initial_size)
        return ERROR_DISK_FULL;
    if (const FsResult r = copy_up(parts); !r.ok()) return r;
    EntryInfo at;
    if (const FsResult r = upper_->lookup(parts, at); !r.ok()) return r;
    OpenMode m = mode;
    // After copy_up() a file from either layer exists in the overlay, so create is set only for a
    // new name.
    m.create = !at.exists;
    std::unique_ptr<OpenFile> inner;
    const FsResult r = upper_->open(parts, at, m, inner);
    // Called even if the open failed, since copy_up() may already have added a file.
    changed();
    if (!r.ok()) return r;
    out = std::make_unique<OverlayFile>(shared_from_this(), parts, std::move(inner), key_of(parts),
                                        false, limited(), mode.append);
    return {};
}

FsResult OverlayVolume::make_dir(const DosParts& parts, const EntryInfo&) {
    if (medium_.readonly) return ERROR_WRITE_PROTECT;
    if (const FsResult r = entry_room(parts); !r.ok()) return r;
    // On a formatted disk a new directory takes one cluster.
    if (medium_.format_bytes != 0 && grow(0, 1) == 0) return ERROR_ACCESS_DENIED;
    if (const FsResult r = make_upper_dirs(parts); !r.ok()) return r;
    EntryInfo at;
    if (const FsResult r = upper_->lookup(parts, at); !r.ok()) return r;
    const FsResult r = upper_->make_dir(parts, at);
    changed();
    return r;
}

FsResult OverlayVolume::remove_file(const DosParts& parts, const EntryInfo& at) {
    if (medium_.readonly) return ERROR_WRITE_PROTECT;
    if (at.readonly) return ERROR_ACCESS_DENIED;
    Found f;
    if (const FsResult r = find(parts, f); !r.ok()) return r;
    if (f.layer == Layer::None) return ERROR_FILE_NOT_FOUND;
    changed();
    if (f.layer == Layer::Upper) {
        if (const FsResult r = upper_->remove_file(parts, f.info); !r.ok()) return r;
        // Deleting the overlay's copy would let the base's file show through again, so a record is
        // needed unless the base has none or it is already hidden.
        EntryInfo below;
        if (removed_.hides(parts) || !base_->lookup(parts, below).ok() || !below.exists) return {};
    }
    return removed_.add(parts) ? FsResult{} : FsResult::host(errno);
}

FsResult OverlayVolume::remove_dir(const DosParts& parts, const EntryInfo&) {
    if (medium_.readonly) return ERROR_WRITE_PROTECT;
    std::vector<DirEntry> inside;
    if (const FsResult r = merged_list(parts, inside); !r.ok()) return r;
    // The merged view decides: a base directory whose files have all been removed counts as empty,
    // though the host folder still holds them.
    if (!inside.empty()) return ERROR_ACCESS_DENIED;
    Found f;
    if (const FsResult r = find(parts, f); !r.ok()) return r;
    changed();
    if (f.layer == Layer::Upper) {
        if (const FsResult r = upper_->remove_dir(parts, f.info); !r.ok()) return r;
        EntryInfo below;
        if (removed_.hides(parts) || !base_->lookup(parts, below).ok() || !below.exists) return {};
    }
    return removed_.add(parts) ? FsResult{} : FsResult::host(errno);
}

// Overlay names go in first and emplace() keeps the first entry, so a changed file hides the
// base's version. The map also leaves the result sorted by name.
FsResult OverlayVolume::merged_list(const DosParts& parts, std::vector<DirEntry>& out) {
    out.clear();
    std::map<std::string, DirEntry> names;
    EntryInfo e;
    if (upper_ && upper_->lookup(parts, e).ok() && e.exists && e.is_dir) {
        std::vector<DirEntry> up;
        if (const FsResult r = upper_->list(parts, e, up); !r.ok()) return r;
        for (DirEntry& d : up) names.emplace(d.name, d);
    }
    if (!removed_.hides(parts) && base_->lookup(parts, e).ok() && e.exists && e.is_dir) {
        std::vector<DirEntry> below;
        if (const FsResult r = base_->list(parts, e, below); !r.ok()) return r;
        DosParts child = parts;
        child.emplace_back();
        for (DirEntry& d : below) {
            // Only base entries are tested against the records; a name made again in the overlay
            // must still be listed.
            child.back() = DosName{d.name, d.name};
            if (!removed_.hides(child)) names.emplace(d.name, d);
        }
    }
    for (auto& [name, d] : names) {
        d.host.clear();
        out.push_back(std::move(d));
    }
    return {};
}

FsResult OverlayVolume::list(const DosParts& parts, const EntryInfo&, std::vector<DirEntry>& out) {
    return merged_list(parts, out);
}

FsResult OverlayVolume::read_whole(const DosParts& parts, const EntryInfo&, std::string& out) {
    Found f;
    if (const FsResult r = find(parts, f); !r.ok()) return r;
    if (f.layer == Layer::None) return ERROR_FILE_NOT_FOUND;
    return (f.layer == Layer::Upper ? *upper_ : *base_).read_whole(parts, f.info, out);
}

void OverlayVolume::rescan() {
    base_->rescan();
    if (upper_) upper_->rescan();
    // The host folders may have changed in size, so the cached figure cannot be kept.
    changed();
}

void OverlayVolume::recheck() {
    base_->recheck();
    if (upper_) upper_->recheck();
    changed();
}

MediumPlace OverlayVolume::place() const {
    const MediumPlace base = base_->place();
    // A snapshot answers for its base alone, even after its private folder exists, because that
    // folder goes with the volume anyway.
    if (base != MediumPlace::kept || !upper_ || private_) return base;
    return upper_->place();
}

} // namespace machine
