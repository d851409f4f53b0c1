/*
 * Compares two views of one base, alone and through its overlay: both trees are walked, entries
 * are matched by path, and a file present on both sides is read whole from each. One entry point
 * mounts both views read-only and only lists the differences. The other locks the folder, keeps
 * the lone view writable and replays the differences onto it. That replay depends on its order,
 * since a directory has to be emptied before it is removed and made before anything is put in it.
 */
#include "overlay_changes.hpp"

#include "image_files.hpp"
#include "machine/hostfs/host_volume.hpp"
#include "machine/hostfs/overlay_volume.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <unistd.h>

namespace tl5pack {

const char* change_word(ChangeKind kind) {
    switch (kind) {
    case ChangeKind::added: return "added  ";
    case ChangeKind::changed: return "changed";
    case ChangeKind::removed: return "removed";
    }
    return "?";
}

namespace {

// False means either different or unreadable, and only a filled error tells the two apart, so the
// caller clears error before the call and tests it afterwards.
bool same_file(machine::Volume& a, machine::Volume& b, const TreeEntry& e, std::string& error) {
    std::string x, y;
    machine::DosStamp sx, sy;
    const auto ra = read_volume_file(a, e.path, x, sx);
    const auto rb = read_volume_file(b, e.path, y, sy);
    if (!ra.ok() || !rb.ok()) {
        // If the first read went well the failure is the second one's; if both failed, the one
        // from a is told.
        error = e.path + ": " + dos_error_text(ra.ok() ? rb : ra);
        return false;
    }
    return x == y && sx == sy;
}

bool changes_between(machine::Volume& base, machine::Volume& merged, std::vector<Change>& out,
                     std::string& error) {
    std::vector<TreeEntry> below, above;
    if (!walk_tree(base, below, error) || !walk_tree(merged, above, error)) return false;
    std::map<std::string, TreeEntry> was;
    for (const TreeEntry& e : below) was.emplace(e.path, e);
    out.clear();
    for (const TreeEntry& e : above) {
        const auto it = was.find(e.path);
        // When a path changes between file and directory, the continue skips the erase below, so
        // its old entry stays in the map and is reported as removed too.
        if (it == was.end() || it->second.is_dir != e.is_dir) {
            out.push_back({ChangeKind::added, e});
            continue;
        }
        if (!e.is_dir) {
            error.clear();
            const bool same = same_file(base, merged, e, error);
            if (!error.empty()) return false;
            if (!same) out.push_back({ChangeKind::changed, e});
        }
        was.erase(it);
    }
    // What is left was removed (a path that is a file on one side and a
    // directory on the other is removed and added).
    for (const TreeEntry& e : below)
        if (was.count(e.path) != 0) out.push_back({ChangeKind::removed, e});
    // Whole paths are compared as strings. Where a path was both added and removed, the stable
    // sort keeps the order of the pushes: added, then removed.
    std::stable_sort(out.begin(), out.end(),
                     [](const Change& a, const Change& b) { return a.entry.path < b.entry.path; });
    return true;
}

} // namespace

bool overlay_changes(const std::string& base, const std::string& overlay, std::vector<Change>& out,
                     std::string& error) {
    machine::MountResult below = mount_read_only(base);
    if (!below.ok()) {
        error = base + ": " + below.error;
        return false;
    }
    machine::MountResult above = mount_read_only(base, overlay);
    if (!above.ok()) {
        error = base + ": " + above.error;
        return false;
    }
    return changes_between(*below.volume, *above.volume, out, error);
}

namespace {

// Counts the separators: "TL5" gives 0 and "TL5\TL5.MDM" gives 1, as walked paths have no leading
// backslash.
std::size_t depth(const std::string& path) {
    return static_cast<std::size_t>(std::count(path.begin(), path.end(), '\\'));
}

// The new content is read in full before the base file is opened, because opening an existing file
// truncates it; a failed read thus leaves the old content alone.
machine::FsResult put_file(machine::Volume& base, machine::Volume& merged, const TreeEntry& e) {
    std::string bytes;
    machine::DosStamp stamp;
    if (const auto r = read_volume_file(merged, e.path, bytes, stamp); !r.ok()) return r;
    const machine::DosParts parts = parts_of(e.path);
    machine::EntryInfo at;
    if (const auto r = base.lookup(parts, at); !r.ok()) return r;
    machine::OpenMode mode;
    mode.write = true;
    mode.create = !at.exists;
    mode.truncate = at.exists;
    std::unique_ptr<machine::OpenFile> f;
    if (const auto r = base.open(parts, at, mode, f); !r.ok()) return r;
    std::size_t written = 0;
    machine::FsResult r = f->write(bytes.data(), bytes.size(), written);
    machine::StampChange change;
    // The stamp is set after the bytes are written, since writing may itself move the last-write
    // time.
    change.written = stamp;
    if (r.ok()) r = f->set_stamps(change);
    // Closes even after a failed write or stamp. The earlier failure is the one returned; a failed
    // close counts only when all before it went well.
    const machine::FsResult closed = f->close();
    return r.ok() ? closed : r;
}

// Looks the path up in the base anew for each change, since an earlier change may have altered it:
// where a file became a directory, the file is already gone when the directory is made.
machine::FsResult apply(machine::Volume& base, machine::Volume& merged, const Change& c) {
    const machine::DosParts parts = parts_of(c.entry.path);
    machine::EntryInfo at;
    if (const auto r = base.lookup(parts, at); !r.ok()) return r;
    if (c.kind == ChangeKind::removed)
        return c.entry.is_dir ? base.remove_dir(parts, at) : base.remove_file(parts, at);
    if (c.entry.is_dir) return base.make_dir(parts, at);
    return put_file(base, merged, c.entry);
}

} // namespace

bool commit_folder(const std::string& base, const std::string& overlay, std::size_t& done,
                   std::string& error) {
    done = 0;
    // The folder's own descriptor carries the lock until it is closed at the end. LOCK_NB makes a
    // lock held elsewhere fail at once with EWOULDBLOCK instead of waiting.
    const int lock = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        error = base + ": " +
                (errno == EWOULDBLOCK ? "in use by another process" : std::strerror(errno));
        if (lock >= 0) ::close(lock);
        return false;
    }
    machine::HostMedium m;
    m.dir = base;
    std::shared_ptr<machine::Volume> below = machine::HostVolume::make(m);
    // Set only after the lone view was made, so that one can be written while the overlay view is
    // made read-only.
    m.readonly = true;
    std::shared_ptr<machine::Volume> above = machine::OverlayVolume::make(m, overlay, error, false);
    std::vector<Change> changes;
    bool ok = above && changes_between(*below, *above, changes, error);
    // Removals deepest first, then what is added or changed, shallowest first.
    std::stable_sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) {
        // To remove TL5 and TL5\TL5.MDM, the file at depth 1 goes before the directory at depth 0;
        // to add them, the directory comes first.
        const bool ra = a.kind == ChangeKind::removed, rb = b.kind == ChangeKind::removed;
        if (ra != rb) return ra;
        return ra ? depth(a.entry.path) > depth(b.entry.path)
                  : depth(a.entry.path) < depth(b.entry.path);
    });
    // Stops at the first failure and undoes nothing: if the third of five changes fails, done is 2
    // and those two stay in the base.
    for (std::size_t i = 0; ok && i < changes.size(); ++i) {
        if (const auto r = apply(*below, *above, changes[i]); !r.ok()) {
            error = base + ": " + changes[i].entry.path + ": " +
                    (r.host_errno != 0 ? std::strerror(r.host_errno) : dos_error_text(r));
            ok = false;
        } else {
            ++done;
        }
    }
    ::close(lock);
    return ok;
}

} // namespace tl5pack
