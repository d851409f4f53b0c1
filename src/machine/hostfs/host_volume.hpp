// A volume over a host folder. DOS names match host names without regard to
// case and in their 8.3 form, and nothing outside the folder is ever reached:
// a link counts only while it leads to something inside.
#pragma once

#include "machine/drives/volume.hpp"
#include "machine/hostfs/dir_cache.hpp"
#include "machine/hostfs/host_space.hpp"

#include <memory>
#include <optional>
#include <string>

namespace machine {

class HostVolume final : public Volume, public std::enable_shared_from_this<HostVolume> {
  public:
    static std::shared_ptr<HostVolume> make(const HostMedium& m);
    ~HostVolume() override;
    HostVolume(const HostVolume&) = delete;
    HostVolume& operator=(const HostVolume&) = delete;

    FsResult lookup(const DosParts& parts, EntryInfo& out) override;
    FsResult open(const DosParts& parts, const EntryInfo& at, const OpenMode& mode,
                  std::unique_ptr<OpenFile>& out) override;
    FsResult make_dir(const DosParts& parts, const EntryInfo& at) override;
    FsResult remove_dir(const DosParts& parts, const EntryInfo& at) override;
    FsResult remove_file(const DosParts& parts, const EntryInfo& at) override;
    FsResult list(const DosParts& parts, const EntryInfo& at, std::vector<DirEntry>& out) override;
    FsResult read_whole(const DosParts& parts, const EntryInfo& at, std::string& out) override;
    FsResult space(VolumeSpace& out) override;
    std::uint64_t cluster_bytes() const override { return space_.cluster_bytes(); }
    bool read_only() const override { return medium_.readonly; }
    void rescan() override;
    void recheck() override;
    MediumPlace place() const override;

    // For the files opened here.
    HostSpace& space_state() { return space_; }
    DirCache& names() { return *names_; }
    const std::string& root() const { return root_; }
    // Counts the machine's writes to files of the volume.
    std::uint64_t writes() const { return writes_; }
    void note_write() { ++writes_; }

  private:
    explicit HostVolume(const HostMedium& m);
    // The folder, checked for again when its names are not held; ERROR_NOT_READY
    // when it is not there.
    FsResult find_root();
    void drop_whole();
    // The rest of whole_fd_'s file from its start, size bytes expected.
    FsResult read_open_whole(std::uint64_t size, std::string& out);

    HostMedium medium_;
    std::shared_ptr<DirCache> names_;
    HostSpace space_;
    std::string root_;                    // the folder as given, made absolute
    std::string real_root_;               // its real path, once a link needed it
    FileKey root_folder_;                 // the host folder root_ was worked out for
    std::optional<FileKey> first_folder_; // the one the volume found first
    std::uint64_t writes_ = 0;
    // The file read whole last (the command processor's batch file, read
    // afresh for every line), kept open while it is the same file, and its
    // bytes, good while the look they were read under is kept.
    int whole_fd_ = -1;
    FileKey whole_key_;
    std::string whole_bytes_;
    std::uint64_t whole_look_ = 0;
};

} // namespace machine
