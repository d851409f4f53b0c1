#include "disk_image.hpp"

#include "file_io.hpp"
#include "image_files.hpp"
#include "machine/drives/dos_path.hpp"
#include "machine/drives/dos_stamp.hpp"
#include "machine/drives/fs_result.hpp"
#include "machine/fat/fat_image.hpp"
#include "machine/fat/format_image.hpp"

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
        std::string why;
        auto v = FatImage::mount(temp, false, why);
        if (!v) return fail(temp + ": " + why);
        const machine::DosStamp stamp = machine::to_dos_stamp(when);
        for (const DiskFile& f : files) {
            FatPath p;
            if (!dos_parts(f.name, p) || p.size() != 1) return fail(f.name + ": not a DOS name");
            machine::fat::FatOpen how;
            how.write = how.create = how.truncate = true;
            int file = 0;
            bool created = false;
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
    fs::rename(temp, path, ec);
    if (ec) return fail(path + ": " + ec.message());
    return true;
}

namespace {

// The image opened for reading, or nullptr with `error` naming it.
std::unique_ptr<FatImage> open_for_reading(const std::string& image, std::string& error) {
    std::string why;
    auto v = FatImage::mount(image, true, why);
    if (!v) error = image + ": " + why;
    return v;
}

} // namespace

bool list_image(const std::string& image, std::ostream& out, std::string& error) {
    auto v = open_for_reading(image, error);
    if (!v) return false;
    FatPath root;
    error.clear();
    list_dir(*v, root, out, error);
    if (!error.empty()) error = image + ": " + error;
    return error.empty();
}

bool get_from_image(const std::string& image, const std::string& dos_path, const std::string& out,
                    std::string& error) {
    auto v = open_for_reading(image, error);
    if (!v) return false;
    FatPath p;
    if (!dos_parts(dos_path, p) || p.empty()) {
        error = dos_path + ": not a DOS file name";
        return false;
    }
    std::vector<std::uint8_t> bytes;
    machine::DosStamp stamp;
    if (const machine::FsResult err = read_image_file(*v, p, bytes, stamp); !err.ok()) {
        error = image + ": " + dos_path + ": " + dos_error_text(err);
        return false;
    }
    if (!write_whole_file(out, bytes, error)) return false;
    std::time_t when = 0;
    if (machine::from_dos_stamp(stamp, when)) {
        const timespec times[2] = {{when, 0}, {when, 0}};
        ::utimensat(AT_FDCWD, out.c_str(), times, 0);
    }
    return true;
}

} // namespace tl5pack
