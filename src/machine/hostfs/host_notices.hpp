// The host's notices of changes in watched directories: one inotify
// instance for the whole process, shared by every directory cache, so that
// the process pays for closing one at its end. The host signals the thread
// that last caught up whenever a notice is queued (a queued real-time signal per
// notice), so catching up reads nothing while nothing changed, and a change
// the machine makes itself can be told from one made behind its back.
#pragma once

#include <string>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

struct inotify_event;

namespace machine {

class HostNotices {
  public:
    class Listener {
      public:
        virtual ~Listener() = default;
        // A notice for a watch this listener holds.
        virtual void notice(const inotify_event& e) = 0;
        // Notices were lost: nothing learnt from them can be trusted.
        virtual void notices_lost() = 0;
    };

    // The process's instance; it lives until the process ends.
    static HostNotices& instance();

    // Watches dir for names made, removed or moved and for the directory
    // itself going, with changes also for files in it written to or given
    // other attributes; the watch number, or -1 when the host gives no
    // notices. A directory's watch tells everything any listener asked of it.
    int watch(const std::string& dir, Listener* l, bool changes = false);
    // The listener no longer wants the watch (nor, with wd -1, any).
    void unwatch(int wd, Listener* l);
    // Hands every notice queued since the last call to its listeners.
    void catch_up();

    // Around a change the machine makes in a watched directory that the
    // host tells in exactly one notice: the count before it, then, once the
    // caller has applied the change itself, own_change(before). When that
    // one notice is all that came, there is nothing to read for it.
    unsigned signals() const;
    void own_change(unsigned before);

  private:
    HostNotices();
    // At the process's end, once a watch was made: the instance goes
    // without making the end wait.
    static void end();

    int fd_ = -1;
    bool signalled_ = false; // the host signals queued notices
    pid_t owner_ = 0;        // the thread the host signals
    bool watched_ = false;   // a watch was made
    unsigned seen_ = 0;      // signals counted when the notices were last read
    std::unordered_map<int, std::vector<Listener*>> listeners_; // by watch
};

} // namespace machine
