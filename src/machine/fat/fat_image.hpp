// A FAT12/16 volume in a disk image, read and written in place.
//
// Writes keep the image consistent at every step a killed process can
// interrupt: a file's new clusters are written before the FAT links them,
// and the FAT (every copy) before the directory entry that gives the file
// its size. A killed process loses none of its writes, so their order is
// enough; only the host's own crash needs them on its disk, which sync()
// asks for once a batch of changes is done (a disk change, the end of a
// run), never file by file. A file's clusters
// are linked on disk only when it is closed or flushed, and a chain that
// grows is copied first, so that one write of the entry moves the file
// from its old chain and size to the new ones: a killed writer leaves at
// worst lost clusters. Damage (chains that loop, leave the volume
// or are shared by two files) is found when the volume is mounted and
// reported by every access that meets it; no write goes through it.
//
// Paths are lists of 8.3 names in upper case below the root directory.
// Every call that can fail gives its DOS error as an FsResult.
#pragma once

#include "machine/drives/fs_result.hpp"
#include "machine/drives/open_file.hpp"
#include "machine/fat/boot_sector.hpp"
#include "machine/fat/dir_entry.hpp"
#include "machine/fat/directory.hpp"
#include "machine/fat/fat_table.hpp"
#include "machine/fat/sector_source.hpp"
#include "machine/fat/volume_area.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace machine::fat {

using FatPath = std::vector<std::string>;

struct FatNode {
    std::string name; // "NAME.EXT"; empty for the root
    DirEntry entry;
    std::uint64_t entry_at = 0; // where the entry lies in the volume; 0 for the root
    bool is_dir() const { return entry.is_dir(); }
};

struct FatOpen {
    bool write = false;
    bool create = false;         // create when missing
    bool truncate = false;       // an existing file becomes empty
    std::uint8_t attributes = 0; // of a created file
};

class FatImage {
  public:
    // Opens and locks the image (raw, or read-only a preserved format),
    // finds the volume (bare, or the first FAT partition of an MBR) and
    // reads its FAT and directory tree. nullptr
    // with `error` (one line) when the image is unusable.
    static std::unique_ptr<FatImage> mount(const std::string& path, bool readonly,
                                           std::string& error);
    // The same on the sectors of any source (a preserved format, an overlay).
    static std::unique_ptr<FatImage> mount(std::unique_ptr<SectorSource> source,
                                           std::string& error);
    ~FatImage(); // closes (and so commits) the files still open, and syncs
    FatImage(const FatImage&) = delete;
    FatImage& operator=(const FatImage&) = delete;

    // The stamp that new and written files get; the host's local time unless set.
    void set_clock(std::function<DosStamp()> clock) { clock_ = std::move(clock); }

    const FatLayout& layout() const { return layout_; }
    bool read_only() const { return image_.read_only(); }
    MediumPlace place() const { return image_.place(); }
    std::uint64_t volume_offset() const { return offset_; }
    std::uint32_t free_clusters() const;
    // Reads the FAT and the tree again when no file is open (the image may
    // have been changed while nobody held it).
    void rescan();

    FsResult lookup(const FatPath& path, FatNode& out);
    FsResult list(const FatPath& dir, std::vector<FatNode>& out);
    FsResult make_dir(const FatPath& path);
    FsResult remove_dir(const FatPath& path);
    FsResult remove_file(const FatPath& path);
    FsResult set_attributes(const FatPath& path, std::uint8_t attributes);

    // Open files, by a number that this volume gives out. Opening the same
    // file twice shares its state.
    FsResult open(const FatPath& path, const FatOpen& how, int& file, bool& created);
    FsResult read(int file, std::uint64_t at, std::span<std::uint8_t> out, std::size_t& got);
    // A full volume writes what fits and gives ERROR_DISK_FULL.
    FsResult write(int file, std::uint64_t at, std::span<const std::uint8_t> data,
                   std::size_t& written);
    FsResult set_size(int file, std::uint32_t size);
    std::uint32_t size(int file) const;
    std::uint64_t allocated(int file) const; // bytes in whole clusters
    DirEntry entry(int file) const;
    std::uint64_t entry_at(int file) const; // where its entry lies: the file's identity
    // Stamps that a close does not replace (a creation stamp keeps no
    // hundredths, the last access no time).
    FsResult set_stamps(int file, const StampChange& change);
    FsResult flush(int file); // commits the file's chain and entry
    FsResult close(int file);
    // Makes every change so far durable on the host's disk.
    FsResult sync();

  private:
    // An open file: its entry as it will be written, and its clusters, of
    // which the first `committed` are linked on disk.
    struct Node {
        std::uint64_t entry_at = 0;
        DirEntry entry;
        std::vector<std::uint32_t> clusters;
        std::size_t committed = 0;
        bool dirty = false;      // the entry on disk is behind
        bool written = false;    // the contents changed: new stamps at commit
        bool stamp_set = false;  // ... but not the last write when one was set
        bool access_set = false; // ... nor the last access
    };
    struct Handle {
        std::shared_ptr<Node> node;
        bool write = false;
    };
    struct Found {
        Directory dir;
        std::size_t slot = 0;
        bool exists = false;
        DirEntry entry;
    };

    FatImage() = default;
    std::string start(std::unique_ptr<SectorSource> source);
    void scan_tree();
    void claim(const std::vector<std::uint32_t>& clusters);

    // Directories (fat_directories.cpp).
    FsResult load_dir(std::uint32_t first_cluster, Directory& out);
    FsResult find(const FatPath& path, Found& out);
    FsResult free_slot(Directory& dir, std::size_t& slot);
    FsResult write_slot(const Directory& dir, std::size_t slot);
    void patch_open(std::uint64_t entry_at, DirEntry& e) const; // an open file's own figures
    FsResult erase(Found& found); // marks the entry and its long name deleted, frees its clusters

    // Clusters.
    FsResult checked_chain(std::uint32_t first, std::vector<std::uint32_t>& out) const;
    std::size_t allocate(std::size_t n, std::vector<std::uint32_t>& out);
    void release(std::uint32_t cluster);
    bool write_fat();

    // Files (fat_files.cpp).
    Node* node_of(int file) const;
    FsResult commit(Node& n);
    FsResult link_new_clusters(Node& n); // of a committed chain that grows
    FsResult copy_clusters(const std::vector<std::uint32_t>& from,
                           const std::vector<std::uint32_t>& to);
    FsResult grow(Node& n, std::uint64_t end, std::size_t& clusters);
    FsResult fill_zeros(Node& n, std::uint64_t from, std::uint64_t to);
    FsResult write_at(Node& n, std::uint64_t at, std::span<const std::uint8_t> data,
                      std::size_t& written);
    FsResult write_entry(Node& n);
    FsResult shrink(Node& n, std::uint32_t size);
    DosStamp now() const;

    VolumeArea image_;
    FatLayout layout_;
    std::uint64_t offset_ = 0;
    FatTable fat_;
    std::vector<std::uint8_t> claims_; // files claiming each cluster, 2: two or more
    std::uint32_t rover_ = 2;
    std::function<DosStamp()> clock_;
    std::map<std::uint64_t, std::weak_ptr<Node>> nodes_; // by entry offset
    std::map<int, Handle> files_;
    int next_file_ = 1;
};

} // namespace machine::fat
