// The DOS names of host directories, read once and then kept current from
// the host's change notices, so that a lookup reads no directory that has
// not changed since. Without notices (none left, or a file system that
// gives none) every lookup reads the directory afresh.
#pragma once

#include "machine/dos_path.hpp"
#include "machine/host_notices.hpp"

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace machine {

class DirCache final : private HostNotices::Listener {
  public:
    DirCache();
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

    // dir's names, held or read into fresh (held when the host watches dir).
    const Listing* listing(const std::string& dir, Listing& fresh);
    void notice(const inotify_event& e) override;
    void notices_lost() override { dirs_.clear(); }
    void drop_watch(int wd);
    void drop_tree(const std::string& dir);
    static void add(Listing& l, const std::string& name, bool is_dir);
    static void remove(Listing& l, const std::string& name);
    static bool read_dir(const std::string& dir, Listing& out);

    HostNotices& notices_;
    std::unordered_map<std::string, Listing> dirs_;
    std::unordered_map<int, std::vector<std::string>> watched_; // watch to directories
};

} // namespace machine
