/*
 * Serves DOS volume calls from a FAT image: paths become lists of upper-case names, the image does
 * the work, and its nodes are turned into the caller's entry types. Mounting builds from the
 * bottom up: a disk source, an overlay or snapshot over it where one is wanted, the FAT image, and
 * the volume on top. The volume and the files it opens share the image. Lookup and open both make
 * file keys from the volume's number and the directory entry's position, so their keys can be
 * compared.
 */
#include "machine/fat/fat_volume.hpp"

#include "machine/fat/disk_source.hpp"
#include "machine/fat/fat_image.hpp"
#include "machine/fat/fat_open_file.hpp"
#include "machine/fat/sector_overlay.hpp"

#include <algorithm>
#include <atomic>

namespace machine {

namespace {

fat::FatPath fat_path(const DosParts& parts) {
    fat::FatPath out;
    for (const DosName& p : parts) out.push_back(p.upper);
    return out;
}

// Each mounted image numbers its files in a space of its own.
std::uint64_t next_space() {
    // Counts from 1. The counter is atomic, so two mounts at the same time still get different
    // numbers.
    static std::atomic<std::uint64_t> n{0};
    return ++n;
}

// The EntryInfo arguments go unused: each call resolves its path in the image again, so an
// outdated lookup result has no effect here.
class FatVolume final : public Volume {
  public:
    explicit FatVolume(std::shared_ptr<fat::FatImage> image)
        : image_(std::move(image)), space_(next_space()) {}

    FsResult lookup(const DosParts& parts, EntryInfo& out) override {
        out = EntryInfo{};
        out.root = parts.empty();
        fat::FatNode node;
        const FsResult found = image_->lookup(fat_path(parts), node);
        // Not found is a successful answer, with `exists` not set and the name as the caller
        // spelled it. Other errors are passed on.
        if (found == ERROR_FILE_NOT_FOUND) {
            out.name = parts.back().given;
            return {};
        }
        if (!found.ok()) return found;
        out.exists = true;
        out.is_dir = node.is_dir();
        out.regular = !out.is_dir;
        out.readonly = (node.entry.attributes & fat::attr::read_only) != 0;
        out.size = out.is_dir ? 0 : node.entry.size;
        out.key = FileKey{space_, 0, node.entry_at};
        out.name = node.name;
        out.where = node.entry_at;
        return {};
    }

    FsResult open(const DosParts& parts, const EntryInfo&, const OpenMode& mode,
                  std::unique_ptr<OpenFile>& out) override {
        fat::FatOpen how;
        // Creating, truncating and reserving a size all change the image, so each asks for write
        // access even when the caller's mode did not.
        how.write = mode.write || mode.create || mode.truncate || mode.initial_size > 0;
        how.create = mode.create;
        how.truncate = mode.truncate;
        how.attributes = mode.readonly_attribute ? fat::attr::read_only : 0;
        int file = 0;
        bool created = false;
        if (const FsResult err = image_->open(fat_path(parts), how, file, created); !err.ok())
            return err;
        if (mode.initial_size > 0) {
            // Clamped before the cast: 4 GiB is 0x100000000, which a bare cast would turn into 0,
            // while the clamp asks for 0xFFFFFFFF bytes.
            const std::uint32_t size =
                static_cast<std::uint32_t>(std::min<std::uint64_t>(mode.initial_size, 0xFFFFFFFFu));
            if (const FsResult err = image_->set_size(file, size); !err.ok()) {
                // No room: nothing is left behind.
                image_->set_size(file, 0);
                // The file is closed before its entry is removed, and only an entry that this call
                // created is removed. The cleanup's own results are dropped, so the caller gets
                // the error that started it.
                image_->close(file);
                if (created) image_->remove_file(fat_path(parts));
                return err;
            }
        }
        out = std::make_unique<FatOpenFile>(
            image_, file, FileKey{space_, 0, image_->entry_at(file)}, mode.append);
        return {};
    }

    FsResult make_dir(const DosParts& parts, const EntryInfo&) override {
        return image_->make_dir(fat_path(parts));
    }
    FsResult remove_dir(const DosParts& parts, const EntryInfo&) override {
        return image_->remove_dir(fat_path(parts));
    }
    FsResult remove_file(const DosParts& parts, const EntryInfo&) override {
        return image_->remove_file(fat_path(parts));
    }

    FsResult list(const DosParts& parts, const EntryInfo&, std::vector<DirEntry>& out) override {
        out.clear();
        std::vector<fat::FatNode> nodes;
        if (const FsResult err = image_->list(fat_path(parts), nodes); !err.ok()) return err;
        for (const fat::FatNode& n : nodes)
            out.push_back(DirEntry{n.name, {}, n.is_dir(), n.is_dir() ? 0 : n.entry.size});
        // Sorted by name, so the result does not depend on the order in which the image returns
        // the nodes.
        std::sort(out.begin(), out.end(),
                  [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
        return {};
    }

    FsResult space(VolumeSpace& out) override {
        const fat::FatLayout& l = image_->layout();
        out.bytes_per_sector = l.bytes_per_sector;
        out.sectors_per_unit = l.sectors_per_cluster;
        out.units = l.clusters;
        out.free_units = image_->free_clusters();
        return {};
    }
    std::uint64_t cluster_bytes() const override { return image_->layout().cluster_bytes(); }
    bool read_only() const override { return image_->read_only(); }
    FsResult sync() override { return image_->sync(); }
    MediumPlace place() const override { return image_->place(); }
    void rescan() override { image_->rescan(); }

  private:
    std::shared_ptr<fat::FatImage> image_;
    std::uint64_t space_;
};

} // namespace

MountResult make_image_volume(const Medium& m) {
    MountResult out;
    const bool apart = !m.overlay.empty() || m.snapshot;
    // The second argument is true only when changes are to go straight into the image: no overlay,
    // no snapshot and not read-only.
    fat::DiskSource disk = fat::open_disk_source(m.path, !apart && !m.readonly);
    if (!disk.source) {
        out.error = disk.error;
        return out;
    }
    std::unique_ptr<fat::SectorSource> source = std::move(disk.source);
    bool snapshot = m.snapshot;
    // A preserved format that would otherwise be written directly is switched to a snapshot, and
    // the caller learns of it through out.snapshot and the note. A snapshot that the medium itself
    // asks for does not set out.snapshot here.
    if (disk.preserved && !apart && !m.readonly) {
        snapshot = out.snapshot = true;
        out.note =
            m.path + ": " + disk.format + " is never written: its changes last for this run only";
    }
    // An overlay wins when a snapshot is wanted too. With neither, the source is used as it is.
    if (!m.overlay.empty())
        source = fat::SectorOverlay::open(std::move(source), m.overlay, m.readonly, out.error);
    else if (snapshot)
        source = fat::SectorOverlay::snapshot(std::move(source), out.error);
    // A null source comes from the overlay or snapshot step, which was given out.error to fill.
    if (!source) return out;
    std::shared_ptr<fat::FatImage> image = fat::FatImage::mount(std::move(source), out.error);
    if (image) out.volume = std::make_shared<FatVolume>(std::move(image));
    return out;
}

} // namespace machine
