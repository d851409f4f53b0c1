// Space on a host folder volume. A folder with a disk format counts what its
// files and subdirectories occupy in whole clusters against the format's
// data area, and its directories hold a limited number of entries; a plain
// folder reports the host's figures or those of its options.
#pragma once

#include "machine/drives/volume.hpp"
#include "machine/hostfs/dir_cache.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace machine {

// A host folder and what the options say of it.
struct HostMedium {
    std::string dir;
    std::uint64_t format_bytes = 0; // capacity of a disk format; 0: a plain folder
    std::optional<std::uint64_t> size;
    std::optional<std::uint64_t> free;
    bool fixed = true; // a fixed drive's folder (its size and free space count)
    bool readonly = false;
};

// How far a file may grow from old_size towards wanted on a medium with free
// bytes left, counted in whole clusters; used takes the clusters it gains.
std::uint64_t grow_in_clusters(std::uint64_t old_size, std::uint64_t wanted, std::uint64_t free,
                               std::uint64_t cluster, std::uint64_t& used);

class HostSpace {
  public:
    // Counts what is in the folder through names, which may keep what it saw.
    HostSpace(const HostMedium& m, DirCache& names) : m_(m), names_(names) {}

    // Counts what is in use now as the start against which free space given
    // in the options shrinks.
    void set_baseline(const std::string& root);
    // Whether grow() may ever give less than wanted.
    bool limited() const { return m_.format_bytes != 0 || (m_.fixed && (m_.size || m_.free)); }
    std::uint64_t cluster_bytes() const;
    // Figures of the medium, counted afresh.
    void figures(const std::string& root, VolumeSpace& out);
    // A file grows from old_size to wanted bytes: the size it may reach
    // (wanted, or less when the medium fills up). Counts the growth.
    std::uint64_t grow(const std::string& root, std::uint64_t old_size, std::uint64_t wanted);
    // Whether dir takes one more entry: ERROR_ACCESS_DENIED when it cannot.
    FsResult entry_room(const std::string& root, const std::string& dir, bool is_root);
    // A new directory takes one cluster of a formatted disk.
    bool room_for_dir(const std::string& root);
    // Files changed in a way grow() did not see.
    void changed() { valid_ = false; }

  private:
    std::uint64_t used_bytes(const std::string& root);
    std::uint64_t tree_bytes(const std::string& dir, std::uint64_t cluster, bool is_root);
    void capacity(const std::string& root, std::uint64_t& total, std::uint64_t& free);

    HostMedium m_;
    DirCache& names_;
    std::uint64_t baseline_used_ = 0;
    bool valid_ = false;
    std::uint64_t used_ = 0; // bytes, whole clusters
};

} // namespace machine
