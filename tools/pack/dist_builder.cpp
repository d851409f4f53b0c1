/*
 * Builds the disks of one set in three steps, each run only when the one before succeeded: the
 * unpacked contents are gathered by catalogue index, laid out as named files per disk, then
 * written as folders or images. The contents stay unpacked in contents_, and packing happens while
 * they are laid out, so the fit is judged on the bytes a disk will hold. Failures before the last
 * step leave the output untouched.
 */
#include "dist_builder.hpp"

#include "batch_file.hpp"
#include "disk_image.hpp"
#include "engine/catalogue.hpp"
#include "file_io.hpp"
#include "lzw_encoder.hpp"
#include "machine/drives/letter_case.hpp"
#include "sample_payload.hpp"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace tl5pack {

namespace fs = std::filesystem;

// Only the last three letters count, with no dot asked for. The length test keeps size() - 3 from
// wrapping round on a shorter name.
bool stored_packed(const CatalogueEntry& entry) {
    const std::string_view name = entry.source_name;
    return name.size() >= 3 && machine::same_name(name.substr(name.size() - 3), "bin");
}

namespace {

// The match is exact, with the bare dot at the end; lay_out() turns such an entry into two files,
// one with BAT and one with CMD.
bool is_batch_entry(const CatalogueEntry& e) {
    return std::strcmp(e.source_name, "install.") == 0;
}

// A file of this name in the folder, in any case (a payload copied from a
// DOS disk may well be in upper case).
std::optional<fs::path> find_in(const fs::path& dir, std::string_view name) {
    const fs::path exact = dir / name;
    if (fs::is_regular_file(exact)) return exact;
    std::error_code ec;
    // A folder that cannot be listed yields no items, so the caller reports the file as missing.
    for (const auto& item : fs::directory_iterator(dir, ec))
        if (item.is_regular_file() && machine::same_name(item.path().filename().string(), name))
            return item.path();
    return std::nullopt;
}

bool stamp(const fs::path& path, std::string& error) {
    // Access and modification time, both on the whole second.
    const timespec times[2] = {{DistBuilder::FILE_TIME, 0}, {DistBuilder::FILE_TIME, 0}};
    if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
        error = path.string() + ": cannot set the file time";
        return false;
    }
    return true;
}

bool write_folder(const fs::path& dir, const std::vector<DiskFile>& files, std::string& error) {
    std::error_code ec;
    fs::remove_all(dir, ec);
    // create_directories also returns false when the folder is already there, so only a set ec
    // counts as a failure.
    if (!fs::create_directories(dir, ec) && ec) {
        error = dir.string() + ": " + ec.message();
        return false;
    }
    for (const DiskFile& f : files) {
        const fs::path path = dir / f.name;
        // The stamp comes after the write, which would otherwise set the time to now.
        if (!write_whole_file(path, f.bytes, error) || !stamp(path, error)) return false;
    }
    return true;
}

} // namespace

DistBuilder::DistBuilder(DistOptions options) : options_(std::move(options)) {}

const DiskFormat& DistBuilder::format() const {
    return options_.set == DiskSet::Low ? FORMAT_360K : FORMAT_1200K;
}

bool DistBuilder::build(std::string& error) {
    return load_payload(error) && lay_out(error) && write_all(error);
}

bool DistBuilder::load_payload(std::string& error) {
    if (!options_.payload) {
        contents_ = sample_payload();
        return true;
    }
    if (!fs::is_directory(*options_.payload)) {
        error = options_.payload->string() + ": not a folder";
        return false;
    }
    contents_.assign(CATALOGUE_SIZE, {});
    for (int i = 0; i < CATALOGUE_SIZE; ++i) {
        const CatalogueEntry& e = catalogue[i];
        if (is_batch_entry(e)) {
            // The batch files belong to the distribution, not to the payload.
            const std::string text = install_batch_text();
            contents_[i].assign(text.begin(), text.end());
            continue;
        }
        // A payload folder uses the destination names, while the disks carry the source names.
        const auto path = find_in(*options_.payload, e.dest_name);
        if (!path) {
            error = (*options_.payload / e.dest_name).string() + ": missing from the payload";
            return false;
        }
        if (!read_whole_file(*path, contents_[i], error)) return false;
    }
    return true;
}

bool DistBuilder::lay_out(std::string& error) {
    disks_.assign(disk_count(), {});
    for (int i = 0; i < CATALOGUE_SIZE; ++i) {
        const CatalogueEntry& e = catalogue[i];
        const int disk = options_.set == DiskSet::Low ? e.low_set_disk : e.high_set_disk;
        // Disk numbers count from 1 and become an index below, so a number outside the set must
        // stop here.
        if (disk < 1 || disk > disk_count()) {
            error = std::string(e.source_name) + ": catalogue names disk " + std::to_string(disk);
            return false;
        }
        auto& files = disks_[disk - 1];
        if (is_batch_entry(e)) {
            // One batch file for each system; the installer completes the name.
            files.push_back({"install.BAT", contents_[i]});
            files.push_back({"install.CMD", contents_[i]});
        } else if (stored_packed(e)) {
            files.push_back({e.source_name, LzwEncoder::pack(contents_[i])});
        } else {
            files.push_back({e.source_name, contents_[i]});
        }
    }

    const char* set_name = options_.set == DiskSet::Low ? "low" : "high";
    // Each disk must carry its marker and fit the format before anything is written. Low disk 2
    // looks for disk_markers[2], high disk 2 for disk_markers[3].
    for (int d = 1; d <= disk_count(); ++d) {
        // In the high set disk n is recognised by the marker of low-set disk n + 1.
        const char* marker = disk_markers[options_.set == DiskSet::Low ? d : d + 1];
        bool found = false;
        std::vector<std::uint64_t> sizes;
        for (const DiskFile& f : disks_[d - 1]) {
            found = found || machine::same_name(f.name, marker);
            // Sizes as stored, so a packed entry counts with its packed length.
            sizes.push_back(f.bytes.size());
        }
        if (!found) {
            error = std::string("disk ") + std::to_string(d) + " of the " + set_name +
                    " set would not carry its marker file " + marker;
            return false;
        }
        const std::string why = check_fit(format(), sizes);
        if (!why.empty()) {
            error = std::string("disk ") + std::to_string(d) + " of the " + set_name +
                    " set does not fit: " + why;
            return false;
        }
    }
    return true;
}

bool DistBuilder::write_all(std::string& error) {
    std::error_code ec;
    fs::create_directories(options_.out, ec);
    // The folder itself is tested instead of ec, which lets an existing one pass.
    if (!fs::is_directory(options_.out)) {
        error = options_.out.string() + ": cannot create the folder";
        return false;
    }
    // Disks are written in order and the first failure ends the run, leaving the earlier ones in
    // place.
    for (int d = 1; d <= disk_count(); ++d) {
        const fs::path disk = options_.out / ("disk" + std::to_string(d));
        const bool written = options_.images
                                 ? write_disk_image(disk.string() + ".img", format().format_bytes,
                                                    disks_[d - 1], FILE_TIME, error)
                                 : write_folder(disk, disks_[d - 1], error);
        if (!written) return false;
    }
    if (options_.payload) return true;
    // The sample goes out under destination names, the names load_payload() looks for, so the
    // folder can serve as the payload of a later run.
    std::vector<DiskFile> unpacked;
    for (int i = 0; i < CATALOGUE_SIZE; ++i) {
        const CatalogueEntry& e = catalogue[i];
        if (is_batch_entry(e)) {
            unpacked.push_back({"install.BAT", contents_[i]});
            unpacked.push_back({"install.CMD", contents_[i]});
        } else {
            unpacked.push_back({e.dest_name, contents_[i]});
        }
    }
    return write_folder(options_.out / "payload", unpacked, error);
}

} // namespace tl5pack
