#include "machine/hostfs/host_notices.hpp"

#include "machine/hostfs/fd_holder.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <iterator>
#include <set>
#include <sys/inotify.h>
#include <unistd.h>

namespace machine {

namespace {

constexpr std::uint32_t WATCHED = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                  IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;
// What is written to a file, its attributes and its stamps.
constexpr std::uint32_t CHANGES = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE;

// Signals of queued notices. The count moves before the call that queued
// a notice returns to the signalled thread, whoever made the change.
std::atomic<unsigned> notices_signalled{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);

void count_notice(int) {
    notices_signalled.fetch_add(1, std::memory_order_relaxed);
}

// The host falls back to one SIGIO for any number of notices when it cannot
// queue more real-time signals: counted as more than one, never as own.
void count_notices(int) {
    notices_signalled.fetch_add(2, std::memory_order_relaxed);
}

bool handle(int sig, void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    return ::sigaction(sig, &sa, nullptr) == 0;
}

// The calling thread, asked of the host once per thread.
pid_t this_thread() {
    thread_local const pid_t tid = ::gettid();
    return tid;
}

bool signal_notices(int fd) {
    if (fd < 0) return false;
    // Real-time signals queue one per notice where SIGIO would merge.
    const int sig = SIGRTMIN;
    if (!handle(sig, count_notice) || !handle(SIGIO, count_notices)) return false;
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETSIG, sig) == 0 &&
           ::fcntl(fd, F_SETFL, flags | O_ASYNC) == 0;
}

// Notices signal the calling thread from now on.
bool signal_this_thread(int fd) {
    const f_owner_ex owner{F_OWNER_TID, this_thread()};
    return ::fcntl(fd, F_SETOWN_EX, &owner) == 0;
}

} // namespace

HostNotices& HostNotices::instance() {
    // Never closed before the end: closing an instance that held watches
    // waits for the host (see end).
    static HostNotices* const notices = new HostNotices;
    return *notices;
}

HostNotices::HostNotices() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    signalled_ = signal_notices(fd_) && signal_this_thread(fd_);
    if (signalled_) owner_ = this_thread();
    seen_ = notices_signalled.load(std::memory_order_acquire);
}

// Closing an instance that held watches waits for the kernel to retire them
// (a grace period of up to tens of milliseconds, more than a whole headless
// installation takes), and the process's end would close it the same way:
// at a normal end a holder takes the last reference over.
void HostNotices::end() {
    HostNotices& n = instance();
    if (n.fd_ < 0) return;
    close_in_holder(n.fd_);
    n.fd_ = -1;
    n.listeners_.clear();
}

int HostNotices::watch(const std::string& dir, Listener* l, bool changes) {
    if (fd_ < 0) return -1;
    // Added to what the watch told before: another listener of the same
    // directory may rely on more.
    const std::uint32_t mask = WATCHED | IN_MASK_ADD | (changes ? CHANGES : 0);
    const int wd = ::inotify_add_watch(fd_, dir.c_str(), mask);
    if (wd < 0) return -1;
    if (!watched_) {
        watched_ = true;
        std::atexit(end);
    }
    std::vector<Listener*>& ls = listeners_[wd];
    if (std::find(ls.begin(), ls.end(), l) == ls.end()) ls.push_back(l);
    return wd;
}

void HostNotices::unwatch(int wd, Listener* l) {
    for (auto it = listeners_.begin(); it != listeners_.end();) {
        if (wd >= 0 && it->first != wd) {
            ++it;
            continue;
        }
        std::erase(it->second, l);
        // The host's watch stays until a notice comes for it: a directory
        // watched again costs nothing then, and the process may be ending.
        it = it->second.empty() ? listeners_.erase(it) : std::next(it);
    }
}

unsigned HostNotices::signals() const {
    return notices_signalled.load(std::memory_order_acquire);
}

void HostNotices::own_change(unsigned before) {
    // Its notice stays queued and is applied again, which changes nothing,
    // when something else is read.
    if (signalled_ && owner_ == this_thread() && seen_ == before && signals() == before + 1)
        seen_ = before + 1;
}

void HostNotices::catch_up() {
    if (fd_ < 0 || listeners_.empty()) return;
    bool counted = signalled_;
    if (signalled_ && owner_ != this_thread()) {
        // The signals went to another thread, which may have ended: they
        // follow this one now, and what came meanwhile is read.
        signalled_ = signal_this_thread(fd_);
        owner_ = this_thread();
        counted = false;
    }
    const unsigned count = notices_signalled.load(std::memory_order_acquire);
    if (counted && count == seen_) return;
    // Counted first: a notice queued while reading signals again.
    seen_ = count;
    alignas(inotify_event) char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        // A read that left room for another notice took all there were.
        const bool drained =
            static_cast<std::size_t>(n) + sizeof(inotify_event) + NAME_MAX + 1 <= sizeof buf;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            if ((e->mask & IN_Q_OVERFLOW) != 0) {
                std::set<Listener*> all;
                for (const auto& w : listeners_) all.insert(w.second.begin(), w.second.end());
                for (Listener* l : all) l->notices_lost();
                continue;
            }
            const auto it = listeners_.find(e->wd);
            if (it == listeners_.end()) {
                if ((e->mask & IN_IGNORED) == 0) ::inotify_rm_watch(fd_, e->wd);
                continue;
            }
            // Listeners may let go of watches while they hear of this one.
            const std::vector<Listener*> ls = it->second;
            if ((e->mask & IN_IGNORED) != 0) listeners_.erase(it);
            for (Listener* l : ls) l->notice(*e);
        }
        if (drained) return;
    }
}

} // namespace machine
