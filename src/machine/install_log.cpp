#include "machine/install_log.hpp"

#include "machine/file_digest.hpp"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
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

std::string line(const json& j) {
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

} // namespace

InstallLog::InstallLog(const std::string& path) : file_(std::fopen(path.c_str(), "w")) {
    if (!file_)
        throw std::runtime_error("cannot write the install log " + path + ": " +
                                 std::strerror(errno));
}

void InstallLog::disk_changed(const DiskChange& change) {
    json j = {{"event", "disk"}, {"drive", drive_name(change.drive)}};
    if (change.disk < 0) {
        j["disk"] = nullptr;
    } else {
        j["disk"] = change.disk + 1;
        j[place_key(change.image)] = absolute(change.where);
    }
    write(line(j));
}

void InstallLog::file_changed(const FileChange& change) {
    json j = {{"event", "file"},
              {"change", change_name(change.kind)},
              {"dos", change.dos},
              {place_key(change.image), absolute(change.host)}};
    if (change.kind != FileChangeKind::removed) {
        j["bytes"] = change.bytes;
        if (!change.sha256.empty()) j["sha256"] = change.sha256;
        j["date"] = dos_date_text(change.dos_date);
        j["time"] = dos_time_text(change.dos_time);
    }
    const auto key = std::make_pair(change.dos, change.host);
    if (change.supersedes) {
        const auto at = file_lines_.find(key);
        if (at != file_lines_.end() && rewrite(at->second, line(j))) return;
    }
    file_lines_[key] = lines_.size();
    write(line(j));
}

void InstallLog::dir_made(const DirMade& dir) {
    write(line({{"event", "dir"}, {"dos", dir.dos}, {place_key(dir.image), absolute(dir.host)}}));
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
    std::fflush(file_.get());
    lines_.push_back(line);
}

// Only what follows the record moves; a log that cannot seek (a pipe) gets
// the record again at its end, and the last record of a file is what counts.
bool InstallLog::rewrite(std::size_t at, const std::string& line) {
    long offset = 0;
    for (std::size_t i = 0; i < at; ++i) offset += static_cast<long>(lines_[i].size() + 1);
    std::FILE* f = file_.get();
    if (std::fseek(f, offset, SEEK_SET) != 0) return false;
    lines_[at] = line;
    for (std::size_t i = at; i < lines_.size(); ++i) {
        std::fputs(lines_[i].c_str(), f);
        std::fputc('\n', f);
    }
    std::fflush(f);
    // A device that seeks but has no length (/dev/null) has nothing to cut.
    const int cut = ::ftruncate(::fileno(f), std::ftell(f));
    static_cast<void>(cut);
    return true;
}

} // namespace machine
