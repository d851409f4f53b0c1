#include "install_check.hpp"

#include "machine/file_digest.hpp"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <utility>

namespace tl5pack {

namespace {

using nlohmann::json;

// What the log says a file holds at the end: the last record of it.
struct Expected {
    bool removed = false;
    std::uint64_t bytes = 0;
    std::string sha256, date, time;
};

std::string where(const std::string& dos, const std::string& host) {
    return dos + " (" + host + ")";
}

void check_file(const std::string& host, const std::string& dos, const Expected& e,
                InstallCheck& out) {
    const std::string name = where(dos, host);
    machine::FileFacts now;
    const bool readable = machine::file_facts(host, !e.sha256.empty(), now);
    if (e.removed) {
        struct stat st {};
        if (::lstat(host.c_str(), &st) == 0)
            out.differences.push_back(name + ": present; the log says it was removed");
        return;
    }
    if (!readable) {
        out.differences.push_back(
            name + ": " + (errno == ENOENT ? std::string("missing") : std::strerror(errno)));
        return;
    }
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

} // namespace

InstallCheck check_install_log(const std::string& log_path) {
    InstallCheck out;
    std::ifstream in(log_path);
    if (!in) {
        out.error = log_path + ": " + std::strerror(errno);
        return out;
    }
    // By host path and DOS path: the files on an image share its host path.
    std::map<std::pair<std::string, std::string>, Expected> files;
    std::map<std::string, std::string> dirs; // host path -> DOS path
    std::string line;
    for (unsigned n = 1; std::getline(in, line); ++n) {
        if (line.empty()) continue;
        try {
            const json j = json::parse(line);
            const std::string event = j.at("event").get<std::string>();
            if (event == "file") {
                Expected e;
                e.removed = j.at("change").get<std::string>() == "removed";
                if (!e.removed) {
                    e.bytes = j.at("bytes").get<std::uint64_t>();
                    e.sha256 = j.value("sha256", "");
                    e.date = j.at("date").get<std::string>();
                    e.time = j.at("time").get<std::string>();
                }
                files[{j.at("host").get<std::string>(), j.at("dos").get<std::string>()}] = e;
            } else if (event == "dir") {
                dirs[j.at("host").get<std::string>()] = j.at("dos").get<std::string>();
            }
        } catch (const json::exception&) {
            out.error = log_path + ":" + std::to_string(n) + ": not an install log record";
            return out;
        }
    }
    for (const auto& [host, dos] : dirs) {
        ++out.dirs;
        struct stat st {};
        if (::stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            out.differences.push_back(where(dos, host) + ": directory missing");
    }
    for (const auto& [file, e] : files) {
        ++out.files;
        check_file(file.first, file.second, e, out);
    }
    return out;
}

} // namespace tl5pack
