// The DOS names of host directories, read once and then kept current from
// the host's change notices, so that a lookup reads no directory that has
// not changed since. Without notices (none left, or a file system that
// gives none) every lookup reads the directory afresh.
//
// A cache may also keep the host's look (lstat) at each plain file it
// holds, for media the machine mostly reads (a disk in drive A: is looked
// up and counted for free space time and again): its directories' watches
// then also tell of writes, attribute and stamp changes, and any notice
// for a name drops its look. Only files with one link are kept, as a write
// through another link tells this directory nothing.
#pragma once

#include "machine/drives/dos_path.hpp"
#include "machine/hostfs/host_notices.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unordered_map>
#include <vector>

namespace machine {

class DirCache final : private HostNotices::Listener {
  public:
    explicit DirCache(bool keep_looks = false);
    ~DirCache() override;
    DirCache(const DirCache&) = delete;
    DirCache& operator=(const DirCache&) = delete;

    struct Found {
        std::string name;    // the host name
        bool is_dir = false; // certainly a directory (not a link to one)
    };
    // Applies the host's notices of changes since the last call. Lookups
    // call it once, then find their way through the directories.
    void catch_up();
    // The host name in dir that stands for want: an exact (case-blind) match
    // first, then a longer name that DOS would see cut to 8.3. The smallest
    // such name wins, so the choice does not depend on the directory order.
    bool find(const std::string& dir, const DosName& want, Found& out);
    // Whether dir's names are held (it has not changed under its own name).
    bool holds(const std::string& dir);
    // Reads dir's names now unless they are held; false when it cannot be read.
    bool hold(const std::string& dir);
    void forget();

    // The host's look at name in dir (not following a link), kept or taken
    // now; false with errno set when there is none.
    bool look(const std::string& dir, const std::string& name, struct stat& out);
    // The machine is about to change name in dir: its look goes now.
    void forget_look(const std::string& dir, const std::string& name);
    // The same number while name's kept look in dir stands; 0 when none is.
    std::uint64_t kept(const std::string& dir, const std::string& name) const;
    // Calls each(name, look) for every entry of dir, DOS name or not, that
    // can be looked at; false, with errno set, when dir cannot be read.
    bool each_look(const std::string& dir,
                   const std::function<void(const std::string& name, const struct stat&)>& each);
    // The entries of dir, DOS names or not; false when dir cannot be read.
    bool count(const std::string& dir, std::uint64_t& out);

    // The machine made or removed name in dir itself: held names follow at
    // once. Give the count of signals taken before the change; one notice
    // for it is then expected and not read.
    void made(const std::string& dir, const std::string& name, bool is_dir, unsigned before);
    void removed(const std::string& dir, const std::string& name, unsigned before);
    unsigned signals() const { return notices_.signals(); }

  private:
    struct Name {
        bool exact = false;
        bool is_dir = false;
    };
    // DOS name (upper case) to the host names that stand for it.
    using Listing = std::map<std::string, std::map<std::string, Name>>;
    struct Look {
        struct stat st;
        std::uint64_t number;
    };
    struct Held {
        Listing names;
        std::set<std::string> others;                // host names DOS cannot show
        std::unordered_map<std::string, Look> looks; // by host name
    };

    // dir's names, held or read into fresh (held when the host watches dir).
    Held* listing(const std::string& dir, Held& fresh);
    bool look_in(Held* held, const std::string& dir, const std::string& name, struct stat& out);
    void notice(const inotify_event& e) override;
    void notices_lost() override { dirs_.clear(); }
    void drop_watch(int wd);
    void drop_tree(const std::string& dir);
    static void add(Held& l, const std::string& name, bool is_dir);
    static void remove(Held& l, const std::string& name);
    static bool read_dir(const std::string& dir, Held& out);

    HostNotices& notices_;
    const bool keep_looks_;
    std::uint64_t looks_taken_ = 0;
    std::unordered_map<std::string, Held> dirs_;
    std::unordered_map<int, std::vector<std::string>> watched_; // watch to directories
};

} // namespace machine
