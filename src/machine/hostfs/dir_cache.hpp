// The DOS names of host directories and the host's look (lstat) at their
// plain files, read once and then trusted until the host may have changed
// them: the machine took a key (the user had a turn), ran a host program, or
// a disk went into a drive. After such a turn (recheck) a directory is
// checked by its stamp at its next use and read again only when the stamp
// moved or was too recent to tell; what was seen of its files is looked at
// again. What the machine changes itself follows at once.
//
// One cache serves every host folder volume of a thread (a machine runs on
// one), so that drives that show one folder see what the machine changes
// through either. Only
// files with one link are kept, as the machine may write one through another
// link; nothing of a directory in which the machine has a file open to write
// is kept until it closes it.
#pragma once

#include "machine/drives/dos_path.hpp"
#include "machine/hostfs/dir_stamp.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unordered_map>

namespace machine {

class DirCache {
  public:
    DirCache() = default;
    DirCache(const DirCache&) = delete;
    DirCache& operator=(const DirCache&) = delete;
    // This thread's cache, made when none lives.
    static std::shared_ptr<DirCache> shared();

    struct Found {
        std::string name;    // the host name
        bool is_dir = false; // certainly a directory (not a link to one)
    };
    // The host may have changed anything since what was seen was seen.
    void recheck() { ++turn_; }
    // The host name in dir that stands for want: an exact (case-blind) match
    // first, then a longer name that DOS would see cut to 8.3. The smallest
    // such name wins, so the choice does not depend on the directory order.
    bool find(const std::string& dir, const DosName& want, Found& out);
    // Whether dir's names are held and stand (it has not changed since).
    bool holds(const std::string& dir);
    // Reads dir's names now unless they are held; false when it cannot be read.
    bool hold(const std::string& dir);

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

    // The machine made or removed name in dir itself: held names follow.
    void made(const std::string& dir, const std::string& name, bool is_dir);
    void removed(const std::string& dir, const std::string& name, bool is_dir);
    // The machine opened a file in dir to write, or closed one.
    void writer_opened(const std::string& dir) { ++writers_[dir]; }
    void writer_closed(const std::string& dir);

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
        std::unordered_map<std::string, Look> looks; // by host name, taken this turn
        DirStamp stamp;                              // taken before the names were read
        bool settled = false;                        // a later change moves the stamp
        std::uint64_t turn = 0;                      // the turn it was known to stand in
    };

    // dir's names, checked once a turn and read when not held or changed.
    Held* listing(const std::string& dir);
    // dir's held names if they stand; else they go, and looked tells
    // whether now has what the host showed of dir when asked.
    Held* standing(const std::string& dir, struct stat& now, bool& looked);
    bool look_in(Held& held, const std::string& dir, const std::string& name, struct stat& out);
    void drop_tree(const std::string& dir);
    static void add(Held& l, const std::string& name, bool is_dir);
    static void remove(Held& l, const std::string& name);
    static bool read_dir(const std::string& dir, Held& out);

    std::uint64_t turn_ = 1;
    std::uint64_t looks_taken_ = 0;
    std::unordered_map<std::string, Held> dirs_;
    std::unordered_map<std::string, unsigned> writers_; // files open to write, by directory
};

} // namespace machine
