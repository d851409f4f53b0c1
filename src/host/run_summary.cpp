#include "host/run_summary.hpp"

#include "cli/exit_status.hpp"
#include "cli/printable.hpp"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

namespace host {

namespace {

std::string folder_of(const std::string& path, char sep) {
    const std::size_t at = path.rfind(sep);
    if (at == std::string::npos) return ".";
    if (sep == '\\' && at > 0 && path[at - 1] == ':') return path.substr(0, at + 1); // "C:\"
    if (at == 0) return path.substr(0, 1);
    return path.substr(0, at);
}

std::string plural(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

struct Written {
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
};

} // namespace

std::string status_meaning(int status, bool os2) {
    switch (status) {
    case 0:
        return os2 ? "the installation is complete and the installed program ended normally"
                   : "the installation is complete";
    case cli::STATUS_ENDED_EARLY: return "the installation ended early (the last screen says why)";
    case cli::STATUS_USAGE: return "unusable host options or key script";
    case cli::STATUS_SCRIPT_ENDED:
        return "the program waited for a key that neither the key script nor the answers gave";
    case cli::STATUS_NO_INSTALLER: return "the installer never started";
    case cli::STATUS_INTERNAL: return "internal error of the host";
    case cli::STATUS_HANGUP: return "the terminal closed";
    case cli::STATUS_QUIT: return "ended by the person (Ctrl+C or Esc)";
    default: break;
    }
    if (const int sig = cli::signal_of_status(status); sig != 0) {
        const char* name = sigabbrev_np(sig);
        return std::string("ended by signal SIG") + (name != nullptr ? name : "?");
    }
    return os2 ? "the result code of the installed program"
               : "the last ERRORLEVEL of the batch file";
}

// A file counts where it is at the end: written once, however often it was
// replaced; a file removed afterwards counts no longer. Files are told apart
// by DOS path too, since every file on an image has the image as host.
std::string run_summary(const machine::ActivityLog& activity, int status, bool os2) {
    std::string out =
        "tl5ins: status " + std::to_string(status) + ": " + status_meaning(status, os2) + "\n";
    std::map<std::pair<std::string, std::string>, const machine::FileChange*> last;
    for (const machine::FileChange& c : activity.files()) last[{c.host, c.dos}] = &c;
    std::map<std::pair<std::string, std::string>, Written> by_dir;
    for (const auto& [file, c] : last) {
        if (c->kind != machine::FileChangeKind::created &&
            c->kind != machine::FileChangeKind::replaced)
            continue;
        const std::string place =
            c->image ? "image " + c->host : "host folder " + folder_of(c->host, '/');
        Written& w = by_dir[{folder_of(c->dos, '\\'), place}];
        ++w.files;
        w.bytes += c->bytes;
    }
    if (by_dir.empty()) out += "  no files written\n";
    for (const auto& [where, w] : by_dir)
        out += "  " + plural(w.files, "file", "files") + ", " + plural(w.bytes, "byte", "bytes") +
               " written to " + cli::printable(where.first) + " (" + cli::printable(where.second) +
               ")\n";
    for (const machine::ProgramStart& p : activity.programs()) {
        out += "  started " + cli::printable(p.dos);
        for (const std::string& a : p.args)
            out += a.find_first_of(" \t") == std::string::npos || a.empty()
                       ? " " + cli::printable(a)
                       : " \"" + cli::printable(a) + "\"";
        out += "\n";
    }
    return out;
}

} // namespace host
