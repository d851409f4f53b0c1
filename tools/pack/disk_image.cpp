/*
 * Writes floppy images, and lists or copies out what images and folders hold. Writing formats a
 * temporary file, puts the files into the root of its FAT volume and renames it last. Reading
 * first asks whether the source is a folder: a folder is mounted as a volume with its overlay, an
 * image as a FAT volume, through a sector overlay if one is named. Both ways give the same listing
 * columns and end in write_out for a copied file.
 */
#include "disk_image.hpp"

#include "file_io.hpp"
#include "image_files.hpp"
#include "machine/drives/dos_path.hpp"
#include "machine/drives/dos_stamp.hpp"
#include "machine/drives/fs_result.hpp"
#include "machine/fat/disk_source.hpp"
#include "machine/fat/fat_image.hpp"
#include "machine/fat/format_image.hpp"
#include "machine/fat/sector_overlay.hpp"
#include "volume_tree.hpp"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

namespace tl5pack {

namespace fs = std::filesystem;
using machine::fat::FatImage;
using machine::fat::FatNode;
using machine::fat::FatPath;

namespace {

// Lists depth first: a directory's own line, then what is below it, then its next sibling. dir is
// the current path and is restored by pop_back. A directory that cannot be read is passed over;
// the first such error is kept and the rest of the tree is still listed.
void list_dir(FatImage& v, FatPath& dir, std::ostream& out, std::string& error) {
    std::vector<FatNode> nodes;
    std::string where;
    for (const std::string& p : dir) where += p + "\\";
    if (const machine::FsResult err = v.list(dir, nodes); !err.ok()) {
        if (error.empty()) error = (where.empty() ? "\\" : where) + ": " + dos_error_text(err);
        return;
    }
    for (const FatNode& n : nodes) {
        char size[16];
        std::snprintf(size, sizeof size, "%10u", n.entry.size);
        out << machine::dos_stamp_text(n.entry.stamp) << "  " << (n.is_dir() ? "     <DIR>" : size)
            << "  " << where << n.name << (n.is_dir() ? "\\" : "") << "\n";
        if (n.is_dir()) {
            dir.push_back(n.name);
            list_dir(v, dir, out, error);
            dir.pop_back();
        }
    }
}

} // namespace

bool write_disk_image(const std::string& path, std::uint64_t format_bytes,
                      const std::vector<DiskFile>& files, std::time_t when, std::string& error) {
    const std::string temp = path + ".tmp";
    // Failures below go through this, so that no half-made image is left beside path; an error
    // from the removal itself is dropped in favour of why.
    const auto fail = [&](const std::string& why) {
        std::error_code ec;
        fs::remove(temp, ec);
        error = why;
        return false;
    };
    if (std::string why =
            machine::fat::format_image(temp, format_bytes, static_cast<std::uint32_t>(when));
        !why.empty())
        return fail(why);
    {
        // The volume lives in this block so that it is destroyed, and the image let go, before the
        // rename.
        std::string why;
        auto v = FatImage::mount(temp, false, why);
        if (!v) return fail(temp + ": " + why);
        const machine::DosStamp stamp = machine::to_dos_stamp(when);
        for (const DiskFile& f : files) {
            FatPath p;
            // One part only: the files go into the root directory, so a name with a folder in it
            // is refused.
            if (!dos_parts(f.name, p) || p.size() != 1) return fail(f.name + ": not a DOS name");
            machine::fat::FatOpen how;
            how.write = how.create = how.truncate = true;
            int file = 0;
            bool created = false;
            // Each step up to the stamps runs only if those before it went well, and an error from
            // close counts only when there is no earlier one, so the first cause is reported.
            machine::FsResult err = v->open(p, how, file, created);
            std::size_t written = 0;
            if (err.ok()) err = v->write(file, 0, f.bytes, written);
            // Readers that list creation or access dates show what those
            // that list the last write do.
            if (err.ok()) err = v->set_stamps(file, {stamp, stamp, stamp});
            if (const machine::FsResult closed = v->close(file); err.ok()) err = closed;
            if (!err.ok()) return fail(path + ": " + f.name + ": " + dos_error_text(err));
        }
    }
    std::error_code ec;
    // The temporary file is in the same folder, so the rename replaces an old image at path in one
    // step.
    fs::rename(temp, path, ec);
    if (ec) return fail(path + ": " + ec.message());
    return true;
}

namespace {

// The image opened for reading (through the overlay, when one is given),
// or nullptr with `error` naming it.
std::unique_ptr<FatImage> open_for_reading(const std::string& image, const std::string& overlay,
                                           std::string& error) {
    std::string why;
    std::unique_ptr<FatImage> v;
    if (overlay.empty()) {
        v = FatImage::mount(image, true, why);
    } else {
        machine::fat::DiskSource d = machine::fat::open_disk_source(image, false);
        // Set first for the case without a source. Otherwise the overlay takes the source over and
        // the volume takes the overlay, each given why for its reason if it fails.
        why = d.error;
        std::unique_ptr<machine::fat::SectorSource> s =
            d.source ? machine::fat::SectorOverlay::open(std::move(d.source), overlay, true, why)
                     : nullptr;
        if (s) v = FatImage::mount(std::move(s), why);
    }
    if (!v) error = image + ": " + why;
    return v;
}

bool is_folder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// A folder as its overlay shows it, listed as an image is (a directory has
// no stamp of its own there).
bool list_folder(const std::string& dir, const std::string& overlay, std::ostream& out,
                 std::string& error) {
    const machine::MountResult m = mount_read_only(dir, overlay);
    std::vector<TreeEntry> entries;
    if (!m.ok()) {
        error = dir + ": " + m.error;
        return false;
    }
    const bool ok = walk_tree(*m.volume, entries, error);
    // As wide as a stamp, so the columns after it line up for directories.
    const std::string blank(machine::dos_stamp_text({}).size(), ' ');
    for (const TreeEntry& e : entries) {
        char size[16];
        std::snprintf(size, sizeof size, "%10llu", static_cast<unsigned long long>(e.size));
        out << (e.is_dir ? blank : machine::dos_stamp_text(e.written)) << "  "
            << (e.is_dir ? "     <DIR>" : size) << "  " << e.path << (e.is_dir ? "\\" : "") << "\n";
    }
    if (!ok) error = dir + ": " + error;
    return ok;
}

bool write_out(const std::string& out, const std::vector<std::uint8_t>& bytes,
               machine::DosStamp stamp, std::string& error) {
    if (!write_whole_file(out, bytes, error)) return false;
    std::time_t when = 0;
    // The times are set after the write, which would otherwise renew them. A stamp that does not
    // convert leaves the file with the time of writing, and the copy still counts as done.
    if (machine::from_dos_stamp(stamp, when)) {
        const timespec times[2] = {{when, 0}, {when, 0}};
        ::utimensat(AT_FDCWD, out.c_str(), times, 0);
    }
    return true;
}

} // namespace

bool list_image(const std::string& image, const std::string& overlay, std::ostream& out,
                std::string& error) {
    if (is_folder(image)) return list_folder(image, overlay, out, error);
    auto v = open_for_reading(image, overlay, error);
    if (!v) return false;
    FatPath root;
    // list_dir keeps an error already there and success is judged by an empty text, so a leftover
    // would hide the real cause and fail the listing.
    error.clear();
    list_dir(*v, root, out, error);
    if (!error.empty()) error = image + ": " + error;
    return error.empty();
}

bool get_from_image(const std::string& image, const std::string& overlay,
                    const std::string& dos_path, const std::string& out, std::string& error) {
    FatPath p;
    // Checked before the image is opened; a path without parts would name the root, not a file.
    if (!dos_parts(dos_path, p) || p.empty()) {
        error = dos_path + ": not a DOS file name";
        return false;
    }
    if (is_folder(image)) {
        const machine::MountResult m = mount_read_only(image, overlay);
        if (!m.ok()) {
            error = image + ": " + m.error;
            return false;
        }
        std::string bytes;
        machine::DosStamp stamp;
        // The volume takes the path as text, while the image reader below takes the parts in p.
        if (const machine::FsResult err = read_volume_file(*m.volume, dos_path, bytes, stamp);
            !err.ok()) {
            error = image + ": " + dos_path + ": " + dos_error_text(err);
            return false;
        }
        return write_out(out, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), stamp, error);
    }
    auto v = open_for_reading(image, overlay, error);
    if (!v) return false;
    std::vector<std::uint8_t> bytes;
    machine::DosStamp stamp;
    if (const machine::FsResult err = read_image_file(*v, p, bytes, stamp); !err.ok()) {
        error = image + ": " + dos_path + ": " + dos_error_text(err);
        return false;
    }
    return write_out(out, bytes, stamp, error);
}

} // namespace tl5pack
