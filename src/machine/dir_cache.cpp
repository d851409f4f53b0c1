/*
 * Maps DOS names to host names per directory and answers lookups from those maps. listing() is the
 * way in for find() and hold(): it returns a held map, or watches and reads the directory and
 * keeps the result if the watch succeeded. Later changes arrive through notice(), or directly
 * through made() and removed(). dirs_ holds the maps by path, while watched_ leads from a watch
 * number back to the paths it serves.
 */
#include "machine/dir_cache.hpp"

#include "machine/host_dir.hpp"

#include <algorithm>
#include <cerrno>
#include <sys/inotify.h>

namespace machine {

namespace {

// After one of these the watch has ended or its directory no longer stands at the path it was held
// under.
constexpr std::uint32_t GONE = IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;

} // namespace

DirCache::DirCache() : notices_(HostNotices::instance()) {}

DirCache::~DirCache() {
    notices_.unwatch(-1, this);
}

void DirCache::add(Listing& l, const std::string& name, bool is_dir) {
    const std::optional<DosName> dn = dos_name(name);
    if (!dn) return;
    // Exact means that nothing was cut from the host name. Adding a name twice just overwrites its
    // entry, so a repeated notice does no harm.
    l[dn->upper][name] = Name{dn->given.size() == name.size(), is_dir};
}

void DirCache::remove(Listing& l, const std::string& name) {
    const std::optional<DosName> dn = dos_name(name);
    if (!dn) return;
    const auto it = l.find(dn->upper);
    if (it == l.end()) return;
    it->second.erase(name);
    // find() takes the first host name of an entry without checking, so an entry must not stay
    // behind empty.
    if (it->second.empty()) l.erase(it);
}

bool DirCache::read_dir(const std::string& dir, Listing& out) {
    return each_host_entry(dir, [&](const std::string& name, bool is_dir) {
        add(out, name, is_dir);
        return true;
    });
}

void DirCache::drop_tree(const std::string& dir) {
    // Directories below one that moved or went keep their paths here but
    // not on the host.
    const std::string below = dir + "/";
    for (auto it = dirs_.begin(); it != dirs_.end();) {
        // The slash in the prefix keeps siblings apart: dropping /a/b also drops /a/b/c, but not
        // /a/bc.
        if (it->first == dir || it->first.compare(0, below.size(), below) == 0)
            it = dirs_.erase(it);
        else
            ++it;
    }
}

void DirCache::drop_watch(int wd) {
    const auto it = watched_.find(wd);
    // A number already dropped is ignored, as when a deleted directory sends both IN_DELETE_SELF
    // and IN_IGNORED.
    if (it == watched_.end()) return;
    const std::vector<std::string> dirs = std::move(it->second);
    watched_.erase(it);
    for (const std::string& dir : dirs) drop_tree(dir);
}

void DirCache::catch_up() {
    if (!dirs_.empty()) notices_.catch_up();
}

void DirCache::notice(const inotify_event& e) {
    if ((e.mask & GONE) != 0) {
        drop_watch(e.wd);
        return;
    }
    const auto it = watched_.find(e.wd);
    if (it == watched_.end() || e.len == 0) return;
    const std::string name = e.name;
    const bool is_dir = (e.mask & IN_ISDIR) != 0;
    const std::vector<std::string> dirs = it->second;
    // One watch can serve several paths, since inotify gives the same number for the same
    // directory reached by different names.
    for (const std::string& dir : dirs) {
        const auto l = dirs_.find(dir);
        if (l == dirs_.end()) continue;
        if ((e.mask & (IN_CREATE | IN_MOVED_TO)) != 0) {
            add(l->second, name, is_dir);
        } else {
            remove(l->second, name);
            if (is_dir) drop_tree(dir + "/" + name);
        }
    }
}

bool DirCache::holds(const std::string& dir) {
    return dirs_.count(dir) != 0;
}

const DirCache::Listing* DirCache::listing(const std::string& dir, Listing& fresh) {
    const auto held = dirs_.find(dir);
    if (held != dirs_.end()) return &held->second;
    // Watched before it is read: a change made meanwhile shows in the
    // notices and is applied again, which changes nothing.
    const int wd = notices_.watch(dir, this);
    if (!read_dir(dir, fresh)) return nullptr;
    // Without a watch nothing is stored, and the result points into the caller's fresh, so it must
    // not outlive that.
    if (wd < 0) return &fresh;
    std::vector<std::string>& dirs = watched_[wd];
    // The path may be listed already: notices_lost() empties dirs_ but leaves watched_ as it is.
    if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.push_back(dir);
    return &dirs_.emplace(dir, std::move(fresh)).first->second;
}

bool DirCache::hold(const std::string& dir) {
    Listing fresh;
    // True means readable, not necessarily held: without a watch, holds() still says false
    // afterwards.
    return listing(dir, fresh) != nullptr;
}

bool DirCache::find(const std::string& dir, const DosName& want, Found& out) {
    Listing fresh;
    const Listing* names = listing(dir, fresh);
    if (names == nullptr) return false;
    const auto it = names->find(want.upper);
    if (it == names->end()) return false;
    // Sorted by host name: the first exact one, else the first of all.
    const auto exact = std::find_if(it->second.begin(), it->second.end(),
                                    [](const auto& n) { return n.second.exact; });
    // For LONGFILE.TXT, a host file longfile.txt wins over longfilename.txt, although both stand
    // under that key.
    const auto& pick = exact != it->second.end() ? *exact : *it->second.begin();
    out.name = pick.first;
    out.is_dir = pick.second.is_dir;
    return true;
}

void DirCache::made(const std::string& dir, const std::string& name, bool is_dir, unsigned before) {
    const auto l = dirs_.find(dir);
    if (l == dirs_.end()) return;
    add(l->second, name, is_dir);
    notices_.own_change(before);
}

void DirCache::removed(const std::string& dir, const std::string& name, unsigned before) {
    const auto l = dirs_.find(dir);
    if (l == dirs_.end()) return;
    remove(l->second, name);
    notices_.own_change(before);
}

void DirCache::forget() {
    for (const auto& w : watched_) notices_.unwatch(w.first, this);
    dirs_.clear();
    watched_.clear();
}

} // namespace machine
