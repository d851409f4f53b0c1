#include "machine/records/install_log.hpp"

#include "machine/records/file_digest.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace machine {

namespace {

using json = nlohmann::ordered_json;

std::string drive_name(char letter) {
    return std::string(1, letter) + ":";
}

// The log is read later from anywhere: host paths are absolute.
std::string absolute(const std::string& host) {
    std::error_code ec;
    const auto p = std::filesystem::absolute(host, ec);
    return ec ? host : p.string();
}

// A host path names the file itself; an image holds the file at its DOS path.
const char* place_key(bool image) {
    return image ? "image" : "host";
}

// A medium read through an overlay names it; a snapshot's is gone.
// Where a change went: "host" or "image", then the overlay or snapshot that
// took it.
void put_place(json& j, const Place& p) {
    j[place_key(p.image)] = absolute(p.path);
    if (!p.overlay.empty()) j["overlay"] = absolute(p.overlay);
    if (p.snapshot) j["snapshot"] = true;
}

std::string line(const json& j) {
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// A new log beside the old one is LOG.XXXXXX, locked by the run that writes
// it until it has taken the log's name (and while it is the log).
constexpr std::size_t TEMP_SUFFIX = 7; // ".XXXXXX"

bool is_temp_of(const std::string& name, const std::string& log_name) {
    if (name.size() != log_name.size() + TEMP_SUFFIX || name.rfind(log_name + ".", 0) != 0)
        return false;
    return std::all_of(name.end() - (TEMP_SUFFIX - 1), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Removes the new logs beside `log` that a killed run of this user left:
// their lock is free. A file another run is still writing is locked.
void remove_stale_temps(const std::filesystem::path& log) {
    std::error_code ec;
    const std::string log_name = log.filename().string();
    for (const auto& e : std::filesystem::directory_iterator(log.parent_path(), ec)) {
        if (!is_temp_of(e.path().filename().string(), log_name)) continue;
        const int fd = ::open(e.path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {
        }, now{};
        // Unlinked only while it is still the file whose lock was taken.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(e.path().c_str(), &now) == 0 &&
            now.st_dev == st.st_dev && now.st_ino == st.st_ino)
            ::unlink(e.path().c_str());
        ::close(fd);
    }
}

// A new file beside the log, locked; -1 when none can be made.
int make_locked_temp(const std::string& log, std::string& temp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = log + ".XXXXXX";
        const int fd = ::mkstemp(temp.data());
        if (fd < 0) return -1;
        // Another run may have found it unlocked and removed it meanwhile.
        struct stat st {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
        ::close(fd);
    }
    return -1;
}

} // namespace

InstallLog::InstallLog(const std::string& path) : file_(std::fopen(path.c_str(), "w")) {
    if (!file_)
        throw std::runtime_error("cannot write the install log " + path + ": " +
                                 std::strerror(errno));
    struct stat st {};
    std::error_code ec;
    if (::fstat(::fileno(file_.get()), &st) == 0 && S_ISREG(st.st_mode))
        real_path_ = std::filesystem::canonical(path, ec).string();
    if (!real_path_.empty()) remove_stale_temps(real_path_);
}

void InstallLog::disk_changed(const DiskChange& change) {
    json j = {{"event", "disk"}, {"drive", drive_name(change.drive)}};
    if (change.disk < 0) {
        j["disk"] = nullptr;
    } else {
        j["disk"] = change.disk + 1;
        put_place(j, change.where);
    }
    write(line(j));
}

void InstallLog::change_begun(const ChangeBegun& change) {
    json j = {{"event", "begin"}, {"step", change.step}, {"dos", change.dos}};
    put_place(j, change.where);
    write(line(j));
}

void InstallLog::change_done(unsigned step) {
    write(line({{"event", "done"}, {"step", step}}));
}

void InstallLog::file_changed(const FileChange& change) {
    json j = {{"event", "file"}, {"change", change_name(change.kind)}, {"dos", change.dos}};
    put_place(j, change.where);
    if (change.kind != FileChangeKind::removed) {
        j["bytes"] = change.bytes;
        if (!change.sha256.empty()) j["sha256"] = change.sha256;
        j["date"] = dos_date_text(change.dos_date);
        j["time"] = dos_time_text(change.dos_time);
    }
    const auto key = std::make_pair(change.dos, change.where.path);
    if (change.supersedes) {
        const auto at = file_lines_.find(key);
        if (at != file_lines_.end() && rewrite(at->second, line(j))) return;
    }
    file_lines_[key] = lines_.size();
    write(line(j));
}

void InstallLog::dir_made(const DirMade& dir) {
    json j = {{"event", "dir"}, {"dos", dir.dos}};
    put_place(j, dir.where);
    write(line(j));
}

void InstallLog::program_started(const ProgramStart& program) {
    write(line({{"event", "program"},
                {"dos", program.dos},
                {"args", program.args},
                {"dir", program.dir},
                {"status", program.status}}));
}

void InstallLog::finished(int status) {
    write(line({{"event", "end"}, {"status", status}}));
}

// Flushed at once: a host that dies still leaves what happened before.
void InstallLog::write(const std::string& line) {
    std::fputs(line.c_str(), file_.get());
    std::fputc('\n', file_.get());
    if ((std::fflush(file_.get()) != 0 || std::ferror(file_.get())) && write_error_ == 0)
        write_error_ = errno != 0 ? errno : EIO;
    lines_.push_back(line);
}

// A log that cannot take a new file (a pipe) gets the record again at its
// end, and the last record of a file is what counts.
bool InstallLog::rewrite(std::size_t at, const std::string& line) {
    if (real_path_.empty()) return false;
    struct stat st {};
    if (::fstat(::fileno(file_.get()), &st) != 0) return false;
    std::string temp;
    const int fd = make_locked_temp(real_path_, temp);
    if (fd < 0) return false;
    std::unique_ptr<std::FILE, Closer> next(::fdopen(fd, "w"));
    if (!next) {
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    ::fchmod(fd, st.st_mode & 07777);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        std::fputs((i == at ? line : lines_[i]).c_str(), next.get());
        std::fputc('\n', next.get());
    }
    // On the disk before it takes the log's name: a host that stops there
    // leaves a whole log even when the machine goes down with it.
    if (std::fflush(next.get()) != 0 || std::ferror(next.get()) || ::fsync(fd) != 0 ||
        ::rename(temp.c_str(), real_path_.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    file_ = std::move(next);
    lines_[at] = line;
    return true;
}

} // namespace machine
