/*
 * Mounts a folder or image read-only and reads it through the volume interface alone. Paths are
 * backslash-joined strings without a leading separator, the root being the empty string, and are
 * split into parts again for each lookup. The walk and the whole-file read share one opening
 * routine, which also yields the last-write stamp.
 */
#include "volume_tree.hpp"

#include "image_files.hpp"
#include "machine/config.hpp"
#include "machine/mount.hpp"

#include <filesystem>

namespace tl5pack {

machine::MountResult mount_read_only(const std::string& path, const std::string& overlay) {
    machine::Medium m;
    std::error_code ec;
    // With the error code passed in, a missing path raises no exception; it just counts as not a
    // regular file, is taken for a folder, and is turned down by the directory test below.
    m.kind = std::filesystem::is_regular_file(path, ec) ? machine::Medium::Kind::Image
                                                        : machine::Medium::Kind::Folder;
    m.path = path;
    m.overlay = overlay;
    m.readonly = true;
    if (m.kind == machine::Medium::Kind::Folder && !std::filesystem::is_directory(path, ec))
        return machine::MountResult{nullptr, "no such folder or image", {}, false};
    return machine::mount(m, false);
}

machine::DosParts parts_of(const std::string& dos_path) {
    machine::DosParts out;
    std::string part;
    // Runs one step past the last character so that the end closes a part as a separator does: in
    // "TL5\TL5.MDM", 11 characters long, index 3 closes the first part and index 11 the second.
    // Leading, doubled and trailing separators leave empty parts, which are skipped.
    for (std::size_t i = 0; i <= dos_path.size(); ++i) {
        if (i < dos_path.size() && dos_path[i] != '\\' && dos_path[i] != '/') {
            part += dos_path[i];
            continue;
        }
        if (!part.empty())
            if (const auto name = machine::dos_name(part)) out.push_back(*name);
        part.clear();
    }
    return out;
}

namespace {

machine::FsResult open_file(machine::Volume& v, const std::string& dos_path,
                            std::unique_ptr<machine::OpenFile>& f, machine::FileInfo& info) {
    const machine::DosParts parts = parts_of(dos_path);
    machine::EntryInfo at;
    if (const auto r = v.lookup(parts, at); !r.ok()) return r;
    // A lookup can succeed for a name that does not exist, so that case, like a directory, is
    // turned into an error here.
    if (!at.exists || at.is_dir) return ERROR_FILE_NOT_FOUND;
    machine::OpenMode mode;
    mode.read = true;
    if (const auto r = v.open(parts, at, mode, f); !r.ok()) return r;
    return f->info(info);
}

// Opens the file just for its stamp, so a file that cannot be opened makes the whole walk fail.
machine::FsResult file_stamp(machine::Volume& v, const std::string& dos_path,
                             machine::DosStamp& stamp) {
    std::unique_ptr<machine::OpenFile> f;
    machine::FileInfo info;
    if (const auto r = open_file(v, dos_path, f, info); !r.ok()) return r;
    stamp = info.written;
    return f->close();
}

bool walk_dir(machine::Volume& v, const std::string& dir, std::vector<TreeEntry>& out,
              std::string& error) {
    const machine::DosParts parts = parts_of(dir);
    machine::EntryInfo at;
    std::vector<machine::DirEntry> entries;
    machine::FsResult r = v.lookup(parts, at);
    if (r.ok()) r = v.list(parts, at, entries);
    if (!r.ok()) {
        error = (dir.empty() ? "\\" : dir) + ": " + dos_error_text(r);
        return false;
    }
    for (const machine::DirEntry& e : entries) {
        TreeEntry t;
        t.path = dir.empty() ? e.name : dir + "\\" + e.name;
        t.is_dir = e.is_dir;
        t.size = e.size;
        if (!e.is_dir) {
            if (const auto err = file_stamp(v, t.path, t.written); !err.ok()) {
                error = t.path + ": " + dos_error_text(err);
                return false;
            }
        }
        // Pushed before descending, so a directory precedes its contents. The recursion is given
        // the path of the local entry, not of the one in out, whose storage may move as out grows.
        out.push_back(t);
        if (e.is_dir && !walk_dir(v, t.path, out, error)) return false;
    }
    return true;
}

} // namespace

bool walk_tree(machine::Volume& v, std::vector<TreeEntry>& out, std::string& error) {
    out.clear();
    return walk_dir(v, {}, out, error);
}

machine::FsResult read_volume_file(machine::Volume& v, const std::string& dos_path,
                                   std::string& bytes, machine::DosStamp& stamp) {
    std::unique_ptr<machine::OpenFile> f;
    machine::FileInfo info;
    if (const auto r = open_file(v, dos_path, f, info); !r.ok()) return r;
    stamp = info.written;
    // The size reported at opening is the upper limit. Reads may come back short and are repeated;
    // one that gives nothing ends the loop, and the string is cut to what really arrived.
    bytes.resize(static_cast<std::size_t>(info.size));
    std::size_t got = 0, done = 0;
    while (done < bytes.size()) {
        if (const auto r = f->read(bytes.data() + done, bytes.size() - done, got); !r.ok())
            return r;
        if (got == 0) break;
        done += got;
    }
    bytes.resize(done);
    return f->close();
}

} // namespace tl5pack
