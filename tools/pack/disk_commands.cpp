/*
 * Reports on disk images and moves their sectors. disk_info looks at an image twice, as a
 * container and as a mounted volume. Copies run in parts of one mebibyte into an AtomicFile that
 * is committed last, so a failure on the way returns before the commit. Writing an overlay back
 * goes one of two ways: an image is rebuilt whole from base and overlay, a folder is handed to
 * commit_folder.
 */
#include "disk_commands.hpp"

#include "file_io.hpp"
#include "image_files.hpp"
#include "machine/fat/byte_order.hpp"
#include "machine/fat/disk_source.hpp"
#include "machine/fat/fat_image.hpp"
#include "machine/fat/image_file.hpp"
#include "machine/fat/sector_overlay.hpp"
#include "overlay_changes.hpp"
#include "volume_tree.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

namespace tl5pack {

namespace fs = std::filesystem;
using machine::fat::SectorSource;

namespace {

// A source read through without owning it: the base that commit holds.
class Borrowed final : public SectorSource {
  public:
    // The overlay takes ownership of the source it is given, but commit_image keeps the opened
    // image itself. s must outlive this object; there, image is declared before merged and so
    // destroyed after it.
    explicit Borrowed(const SectorSource& s) : s_(s) {}
    std::uint64_t bytes() const override { return s_.bytes(); }
    bool read_only() const override { return true; }
    bool read(std::uint64_t at, std::span<std::uint8_t> out) const override {
        return s_.read(at, out);
    }
    bool write(std::uint64_t, std::span<const std::uint8_t>) override { return false; }
    bool sync() override { return true; }
    machine::MediumPlace place() const override { return s_.place(); }

  private:
    const SectorSource& s_;
};

std::string label_text(const std::uint8_t* p) {
    // The field is 11 bytes, padded and without a terminator, hence the explicit length. "DISK 1
    // " becomes "DISK 1"; blanks alone give "none".
    std::string s(reinterpret_cast<const char*>(p), 11);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s.empty() ? "none" : s;
}

// The label in the root directory, else the boot sector's.
std::string volume_label(const SectorSource& s, const machine::fat::FatLayout& l,
                         std::uint64_t offset, const std::vector<std::uint8_t>& boot) {
    // Directory entries are 32 bytes. The scan ends at a first byte of 0, skips deleted entries
    // (0xE5) and looks at the attribute byte at 11: 0x28, a label with the archive bit, masks to
    // 0x08 and matches, while a long-name entry, 0x0F, does not.
    std::vector<std::uint8_t> root(std::size_t{l.root_entries} * 32);
    if (s.read(offset + l.root_offset(), root))
        for (std::size_t i = 0; i + 32 <= root.size() && root[i] != 0; i += 32)
            if (root[i] != 0xE5 && (root[i + 11] & 0x1F) == 0x08) return label_text(&root[i]);
    // 0x29 marks a boot sector that carries a serial number (at 39) and a label (at 43); without
    // it those bytes cannot be read as such.
    return boot[38] == 0x29 ? label_text(&boot[43]) : "none";
}

// dir is the path being visited: each name is pushed for the descent and popped after it, so the
// caller gets dir back unchanged. A directory that cannot be listed adds nothing from below it,
// and the count goes on.
void count(machine::fat::FatImage& v, machine::fat::FatPath& dir, unsigned& files, unsigned& dirs) {
    std::vector<machine::fat::FatNode> nodes;
    if (!v.list(dir, nodes).ok()) return;
    for (const auto& n : nodes) {
        if (!n.is_dir()) {
            ++files;
            continue;
        }
        ++dirs;
        dir.push_back(n.name);
        count(v, dir, files, dirs);
        dir.pop_back();
    }
}

} // namespace

bool disk_info(const std::string& image, std::ostream& out, std::string& error) {
    machine::fat::DiskSource raw = machine::fat::open_disk_source(image, false);
    std::string why;
    auto v = raw.source ? machine::fat::FatImage::mount(image, true, why) : nullptr;
    if (!v) {
        error = image + ": " + (raw.source ? why : raw.error);
        return false;
    }
    const machine::fat::FatLayout& l = v->layout();
    std::vector<std::uint8_t> boot(512);
    raw.source->read(v->volume_offset(), boot);
    out << "format:   " << raw.format << "\n";
    // A shape that came with the source wins. Otherwise the cylinders are worked out: 720 sectors,
    // 2 heads and 9 sectors a track give 720 / 18 = 40. Zero heads or sectors would divide by
    // zero, so then no geometry line is printed.
    if (raw.shape) {
        out << "geometry: " << raw.shape->cylinders << " cylinders, " << raw.shape->heads
            << " heads, " << raw.shape->sectors << " sectors a track of " << raw.shape->sector_bytes
            << " bytes\n";
    } else if (l.heads != 0 && l.sectors_per_track != 0) {
        out << "geometry: " << l.total_sectors / (l.heads * l.sectors_per_track) << " cylinders, "
            << l.heads << " heads, " << l.sectors_per_track << " sectors a track of "
            << l.bytes_per_sector << " bytes (as the boot sector says)\n";
    }
    out << "sectors:  " << raw.source->bytes() / l.bytes_per_sector << "\n";
    out << "label:    " << volume_label(*raw.source, l, v->volume_offset(), boot) << "\n";
    char serial[16] = "none";
    if (boot[38] == 0x29) {
        const std::uint32_t n = machine::fat::get32(&boot[39]);
        // 0x1234ABCD is printed as 1234-ABCD.
        std::snprintf(serial, sizeof serial, "%04X-%04X", n >> 16, n & 0xFFFF);
    }
    out << "serial:   " << serial << "\n";
    unsigned files = 0, dirs = 0;
    machine::fat::FatPath root;
    count(*v, root, files, dirs);
    out << "files:    " << files << " in " << dirs + 1
        << (dirs == 0 ? " directory" : " directories") << "\n";
    return true;
}

bool convert_image(const std::string& in, const std::string& out, std::string& error) {
    machine::fat::DiskSource d = machine::fat::open_disk_source(in, false);
    if (!d.source) {
        error = in + ": " + d.error;
        return false;
    }
    AtomicFile file(out);
    if (!file.open(error)) return false;
    std::vector<std::uint8_t> buf(1 << 20);
    // The last part is cut to what is left: 1228800 bytes go as 1048576 and then 180224.
    for (std::uint64_t at = 0; at < d.source->bytes(); at += buf.size()) {
        const auto n =
            static_cast<std::size_t>(std::min<std::uint64_t>(buf.size(), d.source->bytes() - at));
        if (!d.source->read(at, std::span(buf.data(), n)) ||
            !file.write(std::span(buf.data(), n))) {
            error = in + ": cannot be read at byte " + std::to_string(at);
            return false;
        }
    }
    return file.commit(error);
}

bool diff_overlay(const std::string& base, const std::string& overlay, std::ostream& out,
                  std::string& error) {
    std::vector<Change> changes;
    if (!overlay_changes(base, overlay, changes, error)) return false;
    for (const Change& c : changes)
        out << change_word(c.kind) << " " << c.entry.path << (c.entry.is_dir ? "\\" : "") << "\n";
    // No change at all is a success too and prints "0 changes".
    out << changes.size() << (changes.size() == 1 ? " change\n" : " changes\n");
    return true;
}

namespace {

// The whole disk as the overlay shows it replaces the image at once.
bool commit_image(const std::string& base, const std::string& overlay, std::ostream& out,
                  std::string& error) {
    // This source is a temporary and is let go before the image is opened again below.
    if (machine::fat::open_disk_source(base, false).preserved) {
        error = base + ": a preserved format is never written (tl5pack convert it to a raw image)";
        return false;
    }
    machine::fat::ImageFile image;
    if (std::string why = image.open(base, false); !why.empty()) {
        error = base + ": " + why;
        return false;
    }
    auto merged =
        machine::fat::SectorOverlay::open(std::make_unique<Borrowed>(image), overlay, true, error);
    if (!merged) return false;
    // The mode is noted before the commit, which puts a new file in the old one's place, and is
    // given to that file afterwards; & 07777 drops the file type bits.
    struct stat st {};
    ::stat(base.c_str(), &st);
    // merged still reads the old image while this file is filled, so base must not be overwritten
    // in place.
    AtomicFile file(base);
    if (!file.open(error)) return false;
    std::vector<std::uint8_t> buf(1 << 20);
    for (std::uint64_t at = 0; at < merged->bytes(); at += buf.size()) {
        const auto n =
            static_cast<std::size_t>(std::min<std::uint64_t>(buf.size(), merged->bytes() - at));
        if (!merged->read(at, std::span(buf.data(), n)) || !file.write(std::span(buf.data(), n))) {
            error = base + ": cannot be read at byte " + std::to_string(at);
            return false;
        }
    }
    if (!file.commit(error)) return false;
    ::chmod(base.c_str(), st.st_mode & 07777);
    const std::size_t n = merged->changed().size();
    out << n << (n == 1 ? " changed sector" : " changed sectors") << " written into " << base
        << "; the overlay " << overlay << " no longer fits it\n";
    return true;
}

} // namespace

bool commit_overlay(const std::string& base, const std::string& overlay, std::ostream& out,
                    std::string& error) {
    std::error_code ec;
    // Whatever is not a regular file, a missing path included, goes on to commit_folder; ec keeps
    // the test from throwing.
    if (fs::is_regular_file(base, ec)) return commit_image(base, overlay, out, error);
    std::size_t n = 0;
    if (!commit_folder(base, overlay, n, error)) return false;
    out << n << (n == 1 ? " change" : " changes") << " written into " << base << "\n";
    return true;
}

} // namespace tl5pack
