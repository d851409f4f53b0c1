// A host folder read through a copy-on-write overlay: the base folder is
// only ever read, and every change goes to the overlay folder, which holds
// the files that changed or are new (in files/, in the tree of the drive)
// and the record of names removed from the base (removed). A file is
// copied into the overlay whole when it is first opened to change it. The
// base is locked shared and the overlay exclusively while the volume
// lives; a snapshot keeps its overlay in a private folder that goes with
// the volume.
#pragma once

#include "machine/drives/volume.hpp"
#include "machine/host/private_folder.hpp"
#include "machine/hostfs/host_volume.hpp"
#include "machine/hostfs/removed_names.hpp"

#include <map>
#include <memory>
#include <string>

namespace machine {

class OverlayVolume final : public Volume, public std::enable_shared_from_this<OverlayVolume> {
  public:
    // `overlay` empty: a snapshot. Null with `error` (one line) when the
    // base or the overlay cannot be used. Without lock_base the caller
    // holds the base's lock (one that writes the overlay into it).
    static std::shared_ptr<OverlayVolume> make(const HostMedium& base, const std::string& overlay,
                                               std::string& error, bool lock_base = true);
    ~OverlayVolume() override;
    OverlayVolume(const OverlayVolume&) = delete;
    OverlayVolume& operator=(const OverlayVolume&) = delete;

    FsResult lookup(const DosParts& parts, EntryInfo& out) override;
    FsResult open(const DosParts& parts, const EntryInfo& at, const OpenMode& mode,
                  std::unique_ptr<OpenFile>& out) override;
    FsResult make_dir(const DosParts& parts, const EntryInfo& at) override;
    FsResult remove_dir(const DosParts& parts, const EntryInfo& at) override;
    FsResult remove_file(const DosParts& parts, const EntryInfo& at) override;
    FsResult list(const DosParts& parts, const EntryInfo& at, std::vector<DirEntry>& out) override;
    FsResult read_whole(const DosParts& parts, const EntryInfo& at, std::string& out) override;
    FsResult space(VolumeSpace& out) override;
    std::uint64_t cluster_bytes() const override { return base_->cluster_bytes(); }
    bool read_only() const override { return medium_.readonly; }
    // The base's, else the overlay's: either one gone takes changes with it.
    MediumPlace place() const override;
    void rescan() override;
    void recheck() override;

    // For the files opened here: the size a file growing from old_size to
    // wanted may reach on the medium (less when it fills up).
    std::uint64_t grow(std::uint64_t old_size, std::uint64_t wanted);
    // A file opened from the base is to be changed: its copy in the overlay.
    FsResult copy_up(const DosParts& parts);
    Volume& upper() { return *upper_; }

  private:
    // Where a path is found: in the overlay, in the base, or neither.
    enum class Layer { Upper, Base, None };
    struct Found {
        Layer layer = Layer::None;
        EntryInfo info; // the layer's own
    };

    OverlayVolume(const HostMedium& base, std::string upper_dir);
    std::string start(const std::string& overlay, bool lock_base);
    FsResult find(const DosParts& parts, Found& out);
    FsResult parent_exists(const DosParts& parts);
    // The overlay's directories down to (not including) the last part.
    FsResult make_upper_dirs(const DosParts& parts);
    FsResult ensure_upper();
    FsResult merged_list(const DosParts& parts, std::vector<DirEntry>& out);
    FileKey key_of(const DosParts& parts);
    FsResult entry_room(const DosParts& parts);

    // Space (overlay_space.cpp).
    bool limited() const;
    std::uint64_t used();
    std::uint64_t tree_bytes(DosParts& dir, std::uint64_t cluster);
    void capacity(std::uint64_t& total, std::uint64_t& free);
    void changed() { used_valid_ = false; }

    HostMedium medium_;
    std::shared_ptr<HostVolume> base_;
    std::shared_ptr<HostVolume> upper_;
    std::string upper_dir_; // the overlay's files/ folder; empty for a snapshot not yet made
    std::unique_ptr<PrivateFolder> private_;
    RemovedNames removed_;
    int base_lock_ = -1;
    int overlay_lock_ = -1;
    std::uint64_t space_id_;
    std::map<std::string, std::uint64_t> ids_;
    bool used_valid_ = false;
    std::uint64_t used_ = 0;
    std::uint64_t baseline_used_ = 0;
};

} // namespace machine
