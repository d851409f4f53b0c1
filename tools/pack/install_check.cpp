/*
 * Replays an install log of one JSON record per line into the last known state of each file and
 * directory, then compares that with what is there now. Keys pair a place with a DOS path, and the
 * place decides the check: host file, FAT image or overlaid medium, while snapshots are only
 * listed as gone. The whole log is read before the first check, since later records replace
 * earlier ones. Mounts are kept for one call and shared by its checks. A log that cannot be read
 * or checked ends in error; mismatches collect as differences.
 */
#include "install_check.hpp"

#include "image_files.hpp"
#include "machine/drives/fs_result.hpp"
#include "machine/records/file_digest.hpp"
#include "volume_tree.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace tl5pack {

namespace {

using machine::fat::FatImage;
using machine::fat::FatPath;
using nlohmann::json;

// Where the log puts a file or directory: a host path, or a FAT image that
// holds it at its DOS path; or a folder or image read through an overlay
// (or a snapshot, gone since) that holds it at its DOS path.
struct Place {
    std::string path;
    bool image = false;
    std::string overlay;
    bool snapshot = false;
    // A snapshot counts even with no overlay named.
    bool overlaid() const { return !overlay.empty() || snapshot; }
    // All four fields take part in the order, so one DOS path recorded at two places stays two map
    // entries.
    auto operator<=>(const Place&) const = default;
};

// What the log says a file holds at the end: its last record.
struct Expected {
    bool unconfirmed = false; // a change to it was begun and never confirmed
    bool removed = false;
    std::uint64_t bytes = 0;
    std::string sha256, date, time;
};

using FileKey = std::pair<Place, std::string>; // and the DOS path

std::string where(const std::string& dos, const Place& p) {
    return dos + " (" + (p.image ? "image " : "") + p.path +
           (p.overlay.empty() ? "" : ", overlay " + p.overlay) +
           (p.snapshot ? ", a snapshot" : "") + ")";
}

std::string without_drive(const std::string& dos) {
    const std::size_t colon = dos.find(':');
    return colon == std::string::npos ? dos : dos.substr(colon + 1);
}

// Media read through their overlays, mounted read-only once each.
class Overlaid {
  public:
    machine::Volume* get(const Place& p, std::string& why) {
        // A failed mount stays in the map as well, with its message, so later files on the same
        // medium get the same answer without another try.
        auto [it, fresh] = mounted_.try_emplace({p.path, p.overlay});
        if (fresh) it->second = mount_read_only(p.path, p.overlay);
        why = it->second.error;
        return it->second.volume.get();
    }

  private:
    std::map<std::pair<std::string, std::string>, machine::MountResult> mounted_;
};

// The DOS path without its drive, as parts inside the image.
bool image_parts(const std::string& dos, FatPath& out) {
    // Everything up to the first colon goes: C:/DIR/F.TXT becomes the parts DIR and F.TXT.
    const std::size_t colon = dos.find(':');
    return dos_parts(colon == std::string::npos ? dos : dos.substr(colon + 1), out);
}

// Images mounted read-only, once each.
class Images {
  public:
    // Null with `why` when the image cannot be read.
    FatImage* get(const std::string& path, std::string& why) {
        // The map owns the images, so a pointer from here is good for as long as this object
        // lives. A failed mount is remembered too.
        auto [it, fresh] = mounted_.try_emplace(path);
        if (fresh) it->second.image = FatImage::mount(path, true, it->second.error);
        why = it->second.error;
        return it->second.image.get();
    }

  private:
    struct Mounted {
        std::unique_ptr<FatImage> image;
        std::string error;
    };
    std::map<std::string, Mounted> mounted_;
};

void compare(const std::string& name, const Expected& e, const machine::FileFacts& now,
             InstallCheck& out) {
    // A different size already proves a change, so the digest is compared only when the sizes
    // agree. Without a digest in the log both sides are empty and compare equal. The date is
    // checked apart from this, so one file can give two differences.
    if (now.bytes != e.bytes)
        out.differences.push_back(name + ": " + std::to_string(now.bytes) +
                                  " bytes; the log says " + std::to_string(e.bytes));
    else if (now.sha256 != e.sha256)
        out.differences.push_back(name + ": content changed (SHA-256 " + now.sha256 +
                                  "; the log says " + e.sha256 + ")");
    const std::string date = machine::dos_date_text(now.dos_date);
    const std::string time = machine::dos_time_text(now.dos_time);
    if (date != e.date || time != e.time)
        out.differences.push_back(name + ": dated " + date + " " + time + "; the log says " +
                                  e.date + " " + e.time);
}

void check_host_file(const std::string& dos, const std::string& host, const Expected& e,
                     InstallCheck& out) {
    const std::string name = where(dos, {host, false, {}, false});
    machine::FileFacts now;
    // The digest is asked for only when the log has one to compare.
    const bool readable = machine::file_facts(host, !e.sha256.empty(), now);
    if (e.removed) {
        struct stat st {};
        // lstat does not follow links, so a link left at the path counts as present even if its
        // target is gone.
        if (::lstat(host.c_str(), &st) == 0)
            out.differences.push_back(name + ": present; the log says it was removed");
        return;
    }
    if (!readable) {
        // errno must still be the one file_facts left, so no call that sets it may come between
        // the two.
        out.differences.push_back(
            name + ": " + (errno == ENOENT ? std::string("missing") : std::strerror(errno)));
        return;
    }
    compare(name, e, now, out);
}

void check_image_file(const std::string& dos, const std::string& image, const Expected& e,
                      Images& images, InstallCheck& out) {
    const std::string name = where(dos, {image, true, {}, false});
    std::string why;
    FatImage* v = images.get(image, why);
    FatPath path;
    if (v == nullptr) {
        out.differences.push_back(name + ": the image cannot be read: " + why);
        return;
    }
    if (!image_parts(dos, path)) {
        out.differences.push_back(name + ": not a DOS path");
        return;
    }
    std::vector<std::uint8_t> bytes;
    machine::DosStamp stamp;
    const machine::FsResult err = read_image_file(*v, path, bytes, stamp);
    // A missing directory on the way means the file is missing too.
    const bool missing = err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND;
    if (e.removed) {
        if (!missing) out.differences.push_back(name + ": present; the log says it was removed");
        return;
    }
    if (!err.ok()) {
        out.differences.push_back(name + ": " + (missing ? "missing" : dos_error_text(err)));
        return;
    }
    machine::FileFacts now;
    now.bytes = bytes.size();
    // Left empty when the log has no digest, to match the empty one in compare().
    if (!e.sha256.empty()) {
        machine::Sha256 digest;
        digest.update(bytes.data(), bytes.size());
        now.sha256 = digest.hex();
    }
    now.dos_date = stamp.date;
    now.dos_time = stamp.time;
    compare(name, e, now, out);
}

// An overlay still holds what its run changed.
void check_overlaid(const std::string& dos, const Place& p, const Expected* e, Overlaid& media,
                    InstallCheck& out) {
    const std::string name = where(dos, p);
    std::string why;
    machine::Volume* v = media.get(p, why);
    if (v == nullptr) {
        out.differences.push_back(name + ": cannot be read: " + why);
        return;
    }
    machine::EntryInfo at;
    const bool found = v->lookup(parts_of(without_drive(dos)), at).ok() && at.exists;
    // A null record stands for a directory, which only has to exist as one.
    if (e == nullptr) {
        if (!found || !at.is_dir) out.differences.push_back(name + ": directory missing");
        return;
    }
    if (e->removed || !found) {
        // Removed and not found is as the log says and adds nothing; removed yet found, or not
        // removed and not found, each add a difference.
        if (e->removed != !found)
            out.differences.push_back(
                name + (found ? ": present; the log says it was removed" : ": missing"));
        return;
    }
    std::string bytes;
    machine::DosStamp stamp;
    if (const machine::FsResult err = read_volume_file(*v, without_drive(dos), bytes, stamp);
        !err.ok()) {
        out.differences.push_back(name + ": " + dos_error_text(err));
        return;
    }
    machine::FileFacts now;
    now.bytes = bytes.size();
    if (!e->sha256.empty()) {
        machine::Sha256 digest;
        digest.update(bytes.data(), bytes.size());
        now.sha256 = digest.hex();
    }
    now.dos_date = stamp.date;
    now.dos_time = stamp.time;
    compare(name, *e, now, out);
}

void check_dir(const std::string& dos, const Place& p, Images& images, InstallCheck& out) {
    const std::string name = where(dos, p);
    if (!p.image) {
        struct stat st {};
        // stat follows links, so a link to a directory passes.
        if (::stat(p.path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            out.differences.push_back(name + ": directory missing");
        return;
    }
    std::string why;
    FatImage* v = images.get(p.path, why);
    FatPath path;
    machine::fat::FatNode node;
    if (v == nullptr)
        out.differences.push_back(name + ": the image cannot be read: " + why);
    else if (!image_parts(dos, path) || !v->lookup(path, node).ok() || !node.is_dir())
        out.differences.push_back(name + ": directory missing");
}

// An image key wins over a host key. A record with neither throws a json exception, as does a
// value of the wrong type, and check_install_log() reports it with the line number.
Place place_of(const json& j) {
    Place p;
    p.image = j.contains("image");
    p.path = j.at(p.image ? "image" : "host").get<std::string>();
    p.overlay = j.value("overlay", "");
    p.snapshot = j.value("snapshot", false);
    return p;
}

bool holds(Images& images, const std::string& image, const std::string& dos) {
    std::string why;
    FatPath path;
    machine::fat::FatNode node;
    FatImage* v = images.get(image, why);
    // Any entry will do, file or directory.
    return v != nullptr && image_parts(dos, path) && v->lookup(path, node).ok();
}

FileKey as_image(FileKey key, const std::set<std::string>& images) {
    if (images.count(key.first.path) != 0) key.first.image = true;
    return key;
}

// Logs that gave an image as the "host" of its files are read too: such a
// host path is a file that mounts as a FAT image holding one of the DOS
// paths recorded at it.
void find_images_named_as_hosts(std::map<FileKey, Expected>& files, std::set<FileKey>& dirs,
                                Images& images) {
    std::set<std::string> found;
    auto consider = [&](const FileKey& key) {
        const std::string& host = key.first.path;
        // One hit settles a host path, so it is not tried again.
        if (key.first.image || key.first.overlaid() || found.count(host) != 0) return;
        struct stat st {};
        // Only a regular file is tried as an image; the mount made here stays in images for the
        // checks that follow.
        if (::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            holds(images, host, key.second))
            found.insert(host);
    };
    for (const auto& entry : files) consider(entry.first);
    for (const FileKey& key : dirs) consider(key);
    if (found.empty()) return;
    // Map and set keys cannot be changed in place, so both are built anew. Where a file was logged
    // under both forms the image record wins: image false sorts before true, so it is written
    // last.
    std::map<FileKey, Expected> moved_files;
    for (const auto& [key, e] : files) moved_files[as_image(key, found)] = e;
    std::set<FileKey> moved_dirs;
    for (const FileKey& key : dirs) moved_dirs.insert(as_image(key, found));
    files = std::move(moved_files);
    dirs = std::move(moved_dirs);
}

} // namespace

InstallCheck check_install_log(const std::string& log_path) {
    InstallCheck out;
    std::ifstream in(log_path);
    if (!in) {
        out.error = log_path + ": " + std::strerror(errno);
        return out;
    }
    Images images;
    std::map<FileKey, Expected> files;
    std::set<FileKey> dirs;
    std::map<unsigned, FileKey> begun; // changes not confirmed yet, by step
    std::string line;
    // Blank lines are counted too, so n is the line number in the log.
    for (unsigned n = 1; std::getline(in, line); ++n) {
        if (line.empty()) continue;
        try {
            const json j = json::parse(line);
            const std::string event = j.at("event").get<std::string>();
            // Other kinds of event are passed over without an error.
            if (event == "file") {
                const std::string dos = j.at("dos").get<std::string>();
                Expected e;
                e.removed = j.at("change").get<std::string>() == "removed";
                // A removed file has nothing left to compare, so the other fields are not required
                // of its record.
                if (!e.removed) {
                    e.bytes = j.at("bytes").get<std::uint64_t>();
                    e.sha256 = j.value("sha256", "");
                    e.date = j.at("date").get<std::string>();
                    e.time = j.at("time").get<std::string>();
                }
                // Replaces whatever an earlier record said, so the last one stands.
                files[{place_of(j), dos}] = e;
            } else if (event == "begin") {
                // A step that gets its done record leaves begun again. With begin 7, done 7, begin
                // 8 and then the end of the log, only step 8 remains.
                begun[j.at("step").get<unsigned>()] = {place_of(j), j.at("dos").get<std::string>()};
            } else if (event == "done") {
                begun.erase(j.at("step").get<unsigned>());
            } else if (event == "dir") {
                const std::string dos = j.at("dos").get<std::string>();
                dirs.insert({place_of(j), dos});
            }
        } catch (const json::exception&) {
            // One bad record ends the check, before anything has been compared.
            out.error = log_path + ":" + std::to_string(n) + ": not an install log record";
            return out;
        }
    }
    // The run ended during these changes: what the files hold is not known.
    for (const auto& entry : begun) files[entry.second].unconfirmed = true;
    // Without digests the log cannot be checked: said once, as the tool's
    // failure, not as a difference of every file.
    const bool digests = std::any_of(files.begin(), files.end(),
                                     [](const auto& f) { return !f.second.sha256.empty(); });
    // With no digest in the log, SHA-256 support is not asked for.
    if (std::string why; digests && !machine::sha256_available(why)) {
        out.error = log_path + ": its SHA-256 digests cannot be checked here: " + why;
        return out;
    }
    // Comes after the unconfirmed marks, which are set under the keys as logged, and before the
    // checks, which choose by the image flag.
    find_images_named_as_hosts(files, dirs, images);
    Overlaid media;
    for (const FileKey& key : dirs) {
        // A snapshot is not counted in dirs, as nothing is left to compare.
        if (key.first.snapshot) {
            out.gone.push_back(where(key.second, key.first));
            continue;
        }
        ++out.dirs;
        if (key.first.overlaid())
            check_overlaid(key.second, key.first, nullptr, media, out);
        else
            check_dir(key.second, key.first, images, out);
    }
    for (const auto& [key, e] : files) {
        if (key.first.snapshot) {
            out.gone.push_back(where(key.second, key.first));
            continue;
        }
        ++out.files;
        // Tested before the place, since such an entry may have no file record at all and would
        // then hold only default values.
        if (e.unconfirmed)
            out.differences.push_back(where(key.second, key.first) +
                                      ": a change to it was begun and not confirmed (the run "
                                      "ended during it)");
        else if (key.first.overlaid())
            check_overlaid(key.second, key.first, &e, media, out);
        else if (key.first.image)
            check_image_file(key.second, key.first.path, e, images, out);
        else
            check_host_file(key.second, key.first.path, e, out);
    }
    return out;
}

} // namespace tl5pack
