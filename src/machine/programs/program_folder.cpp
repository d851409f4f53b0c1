/*
 * Copies a directory of an emulated drive into a private host folder and later carries the
 * differences back. stage() fills the folder through copy_in(), which also keeps each file's
 * content, time and read-only flag in staged_. write_back() compares the folder with that
 * snapshot, hands new and changed files to put_back(), and removes from the directory what is gone
 * from the folder. The volume in dir_ ties both halves together: nothing is written to or removed
 * from another medium. Problems on the way back are collected as text, so one file does not stop
 * the others.
 */
#include "machine/programs/program_folder.hpp"

#include "machine/drives/letter_case.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace machine {

namespace {

// Changes only ASCII letters, whatever the locale; other bytes pass through as they are.
std::string lower(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A host errno, when there is one, is more exact than the DOS code and goes first.
std::string why(const FsResult& r) {
    if (r.host_errno != 0) return std::strerror(r.host_errno);
    switch (r.dos) {
    case ERROR_DISK_FULL: return "the disk is full";
    case ERROR_ACCESS_DENIED: return "access denied";
    case ERROR_WRITE_PROTECT: return "the disk is write-protected";
    case ERROR_NOT_READY:
    case ERROR_WRONG_DISK: return "the disk is no longer in its drive";
    default: return "DOS error " + std::to_string(r.dos);
    }
}

// Appends to out until a read succeeds with no bytes, which marks the end. After an error, out
// still holds what came before it.
FsResult read_all(OpenFile& file, std::string& out) {
    char buf[16384];
    for (;;) {
        std::size_t got = 0;
        if (const FsResult r = file.read(buf, sizeof buf, got); !r.ok()) return r;
        if (got == 0) return {};
        out.append(buf, got);
    }
}

// A write may take only part of the data, so the loop goes on from where the last one stopped.
FsResult write_all(OpenFile& file, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        std::size_t n = 0;
        if (const FsResult r = file.write(data.data() + done, data.size() - done, n); !r.ok())
            return r;
        // Success with no bytes taken counts as a full disk; without this the loop would never
        // end.
        if (n == 0) return ERROR_DISK_FULL;
        done += n;
    }
    return {};
}

bool write_host(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    // The stream buffers, so a failure such as a full host disk may show only at the flush. A
    // failed open also ends here as false.
    return static_cast<bool>(out.flush());
}

bool read_host(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

// Whether the medium has room for the file at r to hold `bytes`.
bool room_for(const Drives& drives, const Resolved& r, std::uint64_t bytes) {
    DriveSpace space;
    if (!drives.space(r.volume.letter, space).ok()) return false;
    // Space is handed out in whole units, so sizes are compared in units and not in bytes. With
    // 512-byte units, 1300 bytes need (1300 + 511) / 512 = 3.
    const std::uint64_t unit = std::uint64_t{space.bytes_per_sector} * space.sectors_per_unit;
    if (unit == 0) return false;
    const auto units = [&](std::uint64_t n) { return (n + unit - 1) / unit; };
    // The file's present units count as free, since its old content is truncated before the new is
    // written. Replacing 600 bytes (2 units) with 1300 (3 units) needs just one free unit.
    return units(bytes) <= space.free_units + (r.exists ? units(r.found.size) : 0);
}

// Staging and the removal of stale folders must use the same prefix, or leftovers would not be
// found.
constexpr const char* FOLDER_PREFIX = "tl5-program-";

} // namespace

void remove_stale_program_folders() {
    PrivateFolder::remove_stale(FOLDER_PREFIX);
}

// All or nothing: the first copy that fails returns null, and the half-filled folder goes with its
// owner.
std::unique_ptr<ProgramFolder> ProgramFolder::stage(Drives& drives, const Resolved& dir,
                                                    FsResult& error) {
    error = {};
    std::unique_ptr<PrivateFolder> made = PrivateFolder::make(FOLDER_PREFIX);
    if (!made) {
        error = FsResult::host(errno);
        return nullptr;
    }
    std::unique_ptr<ProgramFolder> folder(new ProgramFolder(std::move(made), dir));
    std::vector<DirEntry> entries;
    if (error = drives.list_dir(dir.dos, entries); !error.ok()) return nullptr;
    for (const DirEntry& e : entries) {
        if (e.is_dir) continue;
        // A damaged or crafted image may hold names no DOS file has ("..\x",
        // "a/b"): they never become paths of the host.
        const std::optional<DosName> dn = dos_name(e.name);
        if (!dn || dn->upper != upper(e.name)) continue;
        if (error = folder->copy_in(drives, e.name); !error.ok()) return nullptr;
    }
    return folder;
}

ProgramFolder::~ProgramFolder() = default;

std::string ProgramFolder::dos_path(const std::string& dos_name) const {
    std::string path = dir_.dos;
    if (path.back() != '\\') path += '\\';
    return path + dos_name;
}

FsResult ProgramFolder::copy_in(Drives& drives, const std::string& dos_name) {
    const Resolved r = drives.resolve(dos_path(dos_name));
    if (!r.error.ok()) return r.error;
    // Skipping is no error. Such a name never enters staged_, so write_back() does not take its
    // absence from the folder for a deletion.
    if (!r.exists || r.is_dir || !r.found.regular) return {};
    OpenMode mode;
    mode.read = true;
    std::unique_ptr<OpenFile> file;
    if (const FsResult res = drives.open(r, mode, file); !res.ok()) return res;
    Staged s;
    FileInfo info;
    if (const FsResult res = read_all(*file, s.content); !res.ok()) return res;
    if (const FsResult res = file->info(info); !res.ok()) return res;
    if (const FsResult res = file->close(); !res.ok()) return res;
    s.readonly = info.readonly;
    // 0 stands for a stamp with no usable time; the copy then keeps the time at which it was
    // written.
    if (!from_dos_stamp(info.written, s.written)) s.written = 0;

    const std::string name = lower(dos_name);
    const std::string host = path() + "/" + name;
    if (!write_host(host, s.content)) return FsResult::host(errno != 0 ? errno : EIO);
    if (s.written != 0) {
        // Access time and modification time, both in whole seconds.
        const timespec times[2] = {{s.written, 0}, {s.written, 0}};
        ::utimensat(AT_FDCWD, host.c_str(), times, 0);
    }
    // Stamps that cannot be set leave the copy's own: compare with what it has.
    struct stat st {};
    if (::stat(host.c_str(), &st) == 0) s.written = st.st_mtime;
    // Comes after the content is written, because the file could not normally be opened for
    // writing once it is read-only.
    if (s.readonly) ::chmod(host.c_str(), 0444);
    staged_.emplace(dos_name, std::move(s));
    return {};
}

// Handles three cases: a file missing from the directory is created, one with new content is
// truncated and rewritten, and one with the same content is opened only to set its stamp. The
// checks come before the open, so a refusal leaves the directory's file untouched.
std::string ProgramFolder::put_back(Drives& drives, const std::string& dos_name,
                                    const std::string& content, std::time_t written,
                                    const Staged* before) {
    const Resolved r = drives.resolve(dos_path(dos_name));
    if (!r.error.ok()) return why(r.error);
    // A disk changed while the program ran is another medium now.
    if (r.volume != dir_.volume) return why(ERROR_WRONG_DISK);
    if (r.readonly) return why(ERROR_WRITE_PROTECT);
    if (r.exists && (r.is_dir || r.found.readonly)) return why(ERROR_ACCESS_DENIED);
    StampChange stamp;
    stamp.written = to_dos_stamp(written);
    OpenMode mode;
    mode.write = true;
    // A null before means the program made the file, so it never counts as the same.
    const bool same = before != nullptr && before->content == content;
    // A file cut short by a full disk would be worse than the one it replaces.
    if (!same && !room_for(drives, r, content.size())) return why(ERROR_DISK_FULL);
    if (!r.exists)
        mode.create = true;
    else if (!same)
        mode.truncate = true;
    std::unique_ptr<OpenFile> file;
    FsResult res = drives.open(r, mode, file);
    if (res.ok() && !same) res = write_all(*file, content);
    if (res.ok()) res = file->set_stamps(stamp);
    // The file is closed even after a failure. The first error is the one reported; an error from
    // the close counts only when all went well until then.
    if (file) {
        const FsResult closed = file->close();
        if (res.ok()) res = closed;
    }
    // A file it made but could not fill goes again.
    if (!res.ok() && mode.create && file) drives.remove_file(dos_path(dos_name));
    return res.ok() ? std::string{} : why(res);
}

// Works in two passes: the first goes through what the folder holds now, the second removes the
// staged files that the first did not see. A name put in seen is therefore protected from removal,
// even when its file could not go back.
std::vector<std::string> ProgramFolder::write_back(Drives& drives) {
    std::vector<std::string> problems;
    auto problem = [&](const std::string& dos_name, const std::string& text) {
        problems.push_back(dos_path(dos_name) + " not written back: " + text);
    };
    std::set<std::string> seen; // DOS names the folder still holds
    std::error_code ec;
    std::vector<fs::path> names;
    for (const auto& e : fs::directory_iterator(path(), ec)) names.push_back(e.path().filename());
    // Sorting settles which of two names that differ only in case is taken: README comes before
    // readme, so readme is the one reported.
    std::sort(names.begin(), names.end());
    for (const fs::path& p : names) {
        const std::string name = p.string();
        const std::string host = path() + "/" + name;
        struct stat st {};
        // lstat looks at a link itself; stat would follow it and take the target for the program's
        // file.
        if (::lstat(host.c_str(), &st) != 0) continue;
        const std::optional<DosName> dn = dos_name(name);
        // A link or directory in place of a file is not it: the old one stays.
        if (!S_ISREG(st.st_mode)) {
            if (dn && dn->upper == upper(name) && staged_.count(dn->upper) != 0) {
                seen.insert(dn->upper);
                problem(dn->upper, "the program left no plain file in its place");
            }
            continue;
        }
        // A name DOS would cut or refuse cannot be the file the program made.
        if (!dn || dn->upper != upper(name)) {
            problem(name, "not a DOS file name");
            continue;
        }
        if (seen.count(dn->upper) != 0) {
            problem(name, "another file has the same DOS name");
            continue;
        }
        // Marked before the checks below, so a file that fails one of them keeps its old version
        // in the directory.
        seen.insert(dn->upper);
        const auto it = staged_.find(dn->upper);
        const Staged* before = it == staged_.end() ? nullptr : &it->second;
        const auto bytes = static_cast<std::uint64_t>(st.st_size);
        // Judged before reading: a file far too big for the disk is not
        // brought into memory.
        const Resolved target = drives.resolve(dos_path(dn->upper));
        // A file of unchanged size goes on to the comparison, since it may need no space at all.
        // An unresolved target or a changed volume is left for put_back() to report.
        if (target.error.ok() && target.volume == dir_.volume &&
            (before == nullptr || bytes != before->content.size()) &&
            !room_for(drives, target, bytes)) {
            problem(dn->upper, why(ERROR_DISK_FULL));
            continue;
        }
        std::string content;
        if (!read_host(host, content)) {
            problem(dn->upper, "it cannot be read");
            continue;
        }
        // Both must match: a file with the same content but a new time still goes to put_back(),
        // to be re-stamped.
        if (before != nullptr && before->content == content && before->written == st.st_mtime)
            continue;
        // The flag from staging decides, not the mode of the host copy, which the program may have
        // changed or replaced.
        if (before != nullptr && before->readonly) {
            problem(dn->upper, why(ERROR_ACCESS_DENIED));
            continue;
        }
        if (const std::string text = put_back(drives, dn->upper, content, st.st_mtime, before);
            !text.empty())
            problem(dn->upper, text);
    }
    for (const auto& entry : staged_) {
        const std::string& name = entry.first;
        if (seen.count(name) != 0) continue;
        const Resolved r = drives.resolve(dos_path(name));
        // Without this check, a file of the same name on a newly inserted disk would be deleted.
        if (r.volume != dir_.volume) {
            problem(name, why(ERROR_WRONG_DISK));
            continue;
        }
        if (const FsResult res = drives.remove_file(dos_path(name)); !res.ok())
            problem(name, why(res));
    }
    return problems;
}

} // namespace machine
