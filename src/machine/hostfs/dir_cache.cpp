/*
 * Answers name and lstat questions about host directories from memory, going to the host only when
 * what is held may be out of date. Most queries go through listing, which asks standing whether
 * the held names are still good and otherwise reads the directory anew. The turn number ties it
 * together: a listing confirmed in the current turn is used without asking the host, and recheck
 * ends that for all of them at once. Changes by the machine itself are patched in through made,
 * removed and forget_look.
 */
#include "machine/hostfs/dir_cache.hpp"

#include "machine/hostfs/host_dir.hpp"

#include <algorithm>
#include <vector>

namespace machine {

namespace {

// The root already ends in a slash, so "/" and "a" give "/a", not "//a".
std::string join(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

} // namespace

std::shared_ptr<DirCache> DirCache::shared() {
    // Only a weak reference stays with the thread, so the cache goes when its last user drops it
    // and a later call starts an empty one.
    thread_local std::weak_ptr<DirCache> current;
    std::shared_ptr<DirCache> cache = current.lock();
    if (cache == nullptr) {
        cache = std::make_shared<DirCache>();
        current = cache;
    }
    return cache;
}

void DirCache::add(Held& l, const std::string& name, bool is_dir) {
    const std::optional<DosName> dn = dos_name(name);
    if (!dn) {
        l.others.insert(name);
        return;
    }
    // Several host names can share one DOS name, hence the inner map. A name is exact when its DOS
    // form has the same length, so nothing was cut off.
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
    // No empty group may stay behind: find takes the first element of a group without testing for
    // one.
    if (it->second.empty()) l.names.erase(it);
}

bool DirCache::read_dir(const std::string& dir, Held& out) {
    return each_host_entry(dir, [&](const std::string& name, bool is_dir) {
        add(out, name, is_dir);
        return true;
    });
}

void DirCache::drop_tree(const std::string& dir) {
    // Directories below one that went keep their paths here but not on the host.
    const std::string below = dir + "/";
    for (auto it = dirs_.begin(); it != dirs_.end();) {
        if (it->first == dir || it->first.compare(0, below.size(), below) == 0)
            it = dirs_.erase(it);
        else
            ++it;
    }
}

DirCache::Held* DirCache::standing(const std::string& dir, struct stat& now, bool& looked) {
    looked = false;
    const auto it = dirs_.find(dir);
    if (it == dirs_.end()) return nullptr;
    Held& held = it->second;
    // Already confirmed this turn, so the host is not asked.
    if (held.turn == turn_) return &held;
    // A stamp too recent to tell a later change is not asked about: the
    // names are read again.
    looked = held.settled && ::stat(dir.c_str(), &now) == 0;
    if (looked && DirStamp::of(now) == held.stamp) {
        held.turn = turn_;
        // An unchanged directory stamp vouches for the names only; a file's size or times can
        // change without moving it, so the looks go.
        held.looks.clear();
        return &held;
    }
    // When looked is true, now still holds the fresh stat, which listing reuses instead of asking
    // twice.
    dirs_.erase(it);
    return nullptr;
}

DirCache::Held* DirCache::listing(const std::string& dir) {
    struct stat now {};
    bool looked = false;
    if (Held* held = standing(dir, now, looked)) return held;
    // Stamped before the names are read: a change meanwhile moves the stamp
    // past what is held.
    if (!looked && ::stat(dir.c_str(), &now) != 0) return nullptr;
    Held fresh;
    if (!read_dir(dir, fresh)) return nullptr;
    fresh.stamp = DirStamp::of(now);
    // Judged by the clock after the reading; an unsettled stamp makes the next turn read the names
    // again even if it has not moved.
    fresh.settled = stamp_settled(fresh.stamp, host_now());
    fresh.turn = turn_;
    // The pointer survives later additions, as an unordered_map does not move its elements when it
    // grows; it dies when this directory's entry is erased.
    return &dirs_.insert_or_assign(dir, std::move(fresh)).first->second;
}

// Not a mere query: a listing found out of date is dropped here, though not read again.
bool DirCache::holds(const std::string& dir) {
    struct stat now {};
    bool looked = false;
    return standing(dir, now, looked) != nullptr;
}

bool DirCache::hold(const std::string& dir) {
    return listing(dir) != nullptr;
}

bool DirCache::find(const std::string& dir, const DosName& want, Found& out) {
    const Held* held = listing(dir);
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

void DirCache::made(const std::string& dir, const std::string& name, bool is_dir) {
    const auto l = dirs_.find(dir);
    // Nothing held means nothing to patch; the next use reads the host's names, the new one
    // included. The stamp is left alone, so after a recheck the moved stamp causes a fresh
    // reading.
    if (l == dirs_.end()) return;
    l->second.looks.erase(name);
    add(l->second, name, is_dir);
}

void DirCache::removed(const std::string& dir, const std::string& name, bool is_dir) {
    // Done before the parent is looked up, since listings below the directory may be held when the
    // parent's is not.
    if (is_dir) drop_tree(join(dir, name));
    const auto l = dirs_.find(dir);
    if (l == dirs_.end()) return;
    l->second.looks.erase(name);
    remove(l->second, name);
}

void DirCache::writer_closed(const std::string& dir) {
    const auto it = writers_.find(dir);
    // Directories at zero are erased, so an empty map means that no file is open to write
    // anywhere.
    if (it != writers_.end() && --it->second == 0) writers_.erase(it);
}

bool DirCache::look_in(Held& held, const std::string& dir, const std::string& name,
                       struct stat& out) {
    const auto kept = held.looks.find(name);
    if (kept != held.looks.end()) {
        out = kept->second.st;
        return true;
    }
    if (::lstat(join(dir, name).c_str(), &out) != 0) return false;
    // Other looks are returned but not kept. The number is raised before use, so it starts at 1
    // and leaves 0 free for kept to mean none.
    if (S_ISREG(out.st_mode) && out.st_nlink == 1 && (writers_.empty() || writers_.count(dir) == 0))
        held.looks[name] = Look{out, ++looks_taken_};
    return true;
}

bool DirCache::look(const std::string& dir, const std::string& name, struct stat& out) {
    Held* held = listing(dir);
    // A directory may refuse to list its names and still let a known name be looked at, so the
    // host is asked directly.
    if (held == nullptr) return ::lstat(join(dir, name).c_str(), &out) == 0;
    return look_in(*held, dir, name, out);
}

void DirCache::forget_look(const std::string& dir, const std::string& name) {
    const auto held = dirs_.find(dir);
    if (held != dirs_.end()) held->second.looks.erase(name);
}

std::uint64_t DirCache::kept(const std::string& dir, const std::string& name) const {
    const auto held = dirs_.find(dir);
    // Looks from an earlier turn remain stored until the directory is next used, so the turn has
    // to be compared here.
    if (held == dirs_.end() || held->second.turn != turn_) return 0;
    const auto it = held->second.looks.find(name);
    return it != held->second.looks.end() ? it->second.number : 0;
}

bool DirCache::each_look(
    const std::string& dir,
    const std::function<void(const std::string& name, const struct stat&)>& each) {
    Held* held = listing(dir);
    if (held == nullptr) return false;
    // each() may look into a subdirectory, which changes no listing but
    // may add one.
    std::vector<std::string> names(held->others.begin(), held->others.end());
    for (const auto& dos : held->names)
        for (const auto& host : dos.second) names.push_back(host.first);
    for (const std::string& name : names) {
        struct stat st {};
        // An entry that cannot be looked at, such as one gone since the names were read, is passed
        // over without failing the whole call.
        if (look_in(*held, dir, name, st)) each(name, st);
    }
    return true;
}

bool DirCache::count(const std::string& dir, std::uint64_t& out) {
    const Held* held = listing(dir);
    if (held == nullptr) return false;
    out = held->others.size();
    // Host names are counted, not DOS names: two files that share one DOS name add two.
    for (const auto& dos : held->names) out += dos.second.size();
    return true;
}

} // namespace machine
