#include "machine/hostfs/dir_cache.hpp"

#include "machine/hostfs/host_dir.hpp"

#include <algorithm>
#include <cerrno>
#include <sys/inotify.h>

namespace machine {

namespace {

constexpr std::uint32_t GONE = IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;

std::string join(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

} // namespace

DirCache::DirCache(bool keep_looks) : notices_(HostNotices::instance()), keep_looks_(keep_looks) {}

DirCache::~DirCache() {
    notices_.unwatch(-1, this);
}

void DirCache::add(Held& l, const std::string& name, bool is_dir) {
    const std::optional<DosName> dn = dos_name(name);
    if (!dn) {
        l.others.insert(name);
        return;
    }
    l.names[dn->upper][name] = Name{dn->given.size() == name.size(), is_dir};
}

void DirCache::remove(Held& l, const std::string& name) {
    const std::optional<DosName> dn = dos_name(name);
    if (!dn) {
        l.others.erase(name);
        return;
    }
    const auto it = l.names.find(dn->upper);
    if (it == l.names.end()) return;
    it->second.erase(name);
    if (it->second.empty()) l.names.erase(it);
}

bool DirCache::read_dir(const std::string& dir, Held& out) {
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
        if (it->first == dir || it->first.compare(0, below.size(), below) == 0)
            it = dirs_.erase(it);
        else
            ++it;
    }
}

void DirCache::drop_watch(int wd) {
    const auto it = watched_.find(wd);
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
    for (const std::string& dir : dirs) {
        const auto l = dirs_.find(dir);
        if (l == dirs_.end()) continue;
        // Whatever the host tells of a name, its kept look may be out of date.
        l->second.looks.erase(name);
        if ((e.mask & (IN_CREATE | IN_MOVED_TO)) != 0) {
            add(l->second, name, is_dir);
        } else if ((e.mask & (IN_DELETE | IN_MOVED_FROM)) != 0) {
            remove(l->second, name);
            if (is_dir) drop_tree(join(dir, name));
        }
    }
}

bool DirCache::holds(const std::string& dir) {
    return dirs_.count(dir) != 0;
}

DirCache::Held* DirCache::listing(const std::string& dir, Held& fresh) {
    const auto held = dirs_.find(dir);
    if (held != dirs_.end()) return &held->second;
    // Watched before it is read: a change made meanwhile shows in the
    // notices and is applied again, which changes nothing.
    const int wd = notices_.watch(dir, this, keep_looks_);
    if (!read_dir(dir, fresh)) return nullptr;
    if (wd < 0) return &fresh;
    std::vector<std::string>& dirs = watched_[wd];
    if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.push_back(dir);
    return &dirs_.emplace(dir, std::move(fresh)).first->second;
}

bool DirCache::hold(const std::string& dir) {
    Held fresh;
    return listing(dir, fresh) != nullptr;
}

bool DirCache::find(const std::string& dir, const DosName& want, Found& out) {
    Held fresh;
    const Held* held = listing(dir, fresh);
    if (held == nullptr) return false;
    const auto it = held->names.find(want.upper);
    if (it == held->names.end()) return false;
    // Sorted by host name: the first exact one, else the first of all.
    const auto exact = std::find_if(it->second.begin(), it->second.end(),
                                    [](const auto& n) { return n.second.exact; });
    const auto& pick = exact != it->second.end() ? *exact : *it->second.begin();
    out.name = pick.first;
    out.is_dir = pick.second.is_dir;
    return true;
}

void DirCache::made(const std::string& dir, const std::string& name, bool is_dir, unsigned before) {
    const auto l = dirs_.find(dir);
    if (l == dirs_.end()) return;
    l->second.looks.erase(name);
    add(l->second, name, is_dir);
    notices_.own_change(before);
}

void DirCache::removed(const std::string& dir, const std::string& name, unsigned before) {
    const auto l = dirs_.find(dir);
    if (l == dirs_.end()) return;
    l->second.looks.erase(name);
    remove(l->second, name);
    notices_.own_change(before);
}

bool DirCache::look_in(Held* held, const std::string& dir, const std::string& name,
                       struct stat& out) {
    if (held != nullptr) {
        const auto kept = held->looks.find(name);
        if (kept != held->looks.end()) {
            out = kept->second.st;
            return true;
        }
    }
    if (::lstat(join(dir, name).c_str(), &out) != 0) return false;
    if (held != nullptr && S_ISREG(out.st_mode) && out.st_nlink == 1)
        held->looks[name] = Look{out, ++looks_taken_};
    return true;
}

bool DirCache::look(const std::string& dir, const std::string& name, struct stat& out) {
    const auto held = keep_looks_ ? dirs_.find(dir) : dirs_.end();
    return look_in(held != dirs_.end() ? &held->second : nullptr, dir, name, out);
}

void DirCache::forget_look(const std::string& dir, const std::string& name) {
    const auto held = dirs_.find(dir);
    if (held != dirs_.end()) held->second.looks.erase(name);
}

std::uint64_t DirCache::kept(const std::string& dir, const std::string& name) const {
    const auto held = dirs_.find(dir);
    if (held == dirs_.end()) return 0;
    const auto it = held->second.looks.find(name);
    return it != held->second.looks.end() ? it->second.number : 0;
}

bool DirCache::each_look(
    const std::string& dir,
    const std::function<void(const std::string& name, const struct stat&)>& each) {
    if (!keep_looks_) {
        // Nothing is kept: as the host has them now, and no watch is made.
        return each_host_entry(dir, [&](const std::string& name, bool) {
            struct stat st {};
            if (::lstat(join(dir, name).c_str(), &st) == 0) each(name, st);
            return true;
        });
    }
    Held fresh;
    Held* held = listing(dir, fresh);
    if (held == nullptr) return false;
    Held* keep = held == &fresh ? nullptr : held;
    // each() may look into a subdirectory, which changes no listing but
    // may add one.
    std::vector<std::string> names(held->others.begin(), held->others.end());
    for (const auto& dos : held->names)
        for (const auto& host : dos.second) names.push_back(host.first);
    for (const std::string& name : names) {
        struct stat st {};
        if (look_in(keep, dir, name, st)) each(name, st);
    }
    return true;
}

bool DirCache::count(const std::string& dir, std::uint64_t& out) {
    Held fresh;
    const Held* held = listing(dir, fresh);
    if (held == nullptr) return false;
    out = held->others.size();
    for (const auto& dos : held->names) out += dos.second.size();
    return true;
}

void DirCache::forget() {
    for (const auto& w : watched_) notices_.unwatch(w.first, this);
    dirs_.clear();
    watched_.clear();
}

} // namespace machine
