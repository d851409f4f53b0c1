/*
 * Puts the end of a run into words: what the status means, where files were written, which
 * programs were started and which media were lost. Both run_summary and lost_media_lines begin
 * with written_files, which reduces the activity log to the files that stand at the end, and match
 * these against the lost media. That matching may call stat, so the result also depends on the
 * host's file system at the time of the call.
 */
#include "host/run_summary.hpp"

#include "cli/counted.hpp"
#include "cli/exit_status.hpp"
#include "cli/printable.hpp"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <utility>

namespace host {

namespace {

// The C library's own table of abbreviations is glibc's alone.
std::string signal_name(int sig) {
    static const std::map<int, const char*> NAMES = {
        {SIGHUP, "SIGHUP"},   {SIGINT, "SIGINT"},   {SIGQUIT, "SIGQUIT"}, {SIGILL, "SIGILL"},
        {SIGTRAP, "SIGTRAP"}, {SIGABRT, "SIGABRT"}, {SIGBUS, "SIGBUS"},   {SIGFPE, "SIGFPE"},
        {SIGKILL, "SIGKILL"}, {SIGUSR1, "SIGUSR1"}, {SIGSEGV, "SIGSEGV"}, {SIGUSR2, "SIGUSR2"},
        {SIGPIPE, "SIGPIPE"}, {SIGALRM, "SIGALRM"}, {SIGTERM, "SIGTERM"}, {SIGXCPU, "SIGXCPU"},
        {SIGXFSZ, "SIGXFSZ"},
    };
    const auto it = NAMES.find(sig);
    // A signal outside the table reads "ended by signal number 35".
    return it != NAMES.end() ? it->second : "number " + std::to_string(sig);
}

// Gives the folder part of a host or DOS path. "C:\TL5\A.EXE" gives "C:\TL5", but "C:\A.EXE" keeps
// its backslash, since "C:" alone would mean the drive's current directory. "/a" gives "/", and a
// name without a separator gives ".".
std::string folder_of(const std::string& path, char sep) {
    const std::size_t at = path.rfind(sep);
    if (at == std::string::npos) return ".";
    if (sep == '\\' && at > 0 && path[at - 1] == ':') return path.substr(0, at + 1); // "C:\"
    if (at == 0) return path.substr(0, 1);
    return path.substr(0, at);
}

// Sums for one line of the summary: one DOS folder in one place.
struct Written {
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
};

// A file counts where it is at the end: written once, however often it was
// replaced; a file removed afterwards counts no longer. Files are told apart
// by DOS path too, since every file on an image has the image as host.
std::vector<const machine::FileChange*> written_files(const machine::ActivityLog& activity) {
    // A later entry overwrites an earlier one with the same key, so the log must be in the order
    // of events. A file created and then replaced counts once, with the size of its last entry.
    // The pointers lead into the log, which must outlive them.
    std::map<std::pair<std::string, std::string>, const machine::FileChange*> last;
    for (const machine::FileChange& c : activity.files()) last[{c.where.path, c.dos}] = &c;
    std::vector<const machine::FileChange*> out;
    for (const auto& [file, c] : last)
        if (c->kind == machine::FileChangeKind::created ||
            c->kind == machine::FileChangeKind::replaced)
            out.push_back(c);
    return out;
}

// A folder as its files' host paths begin.
std::string absolute_folder(const std::string& dir) {
    // With ec a failure gives an empty path instead of an exception. A trailing slash survives
    // normalising and is cut off below, except from the root itself.
    std::error_code ec;
    std::string out = std::filesystem::absolute(dir, ec).lexically_normal().string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

// An image must match by its whole path, a folder by the start of the path. The character after
// that start must be a slash: "/srv/c" holds "/srv/c/A.TXT" but not "/srv/cd/A.TXT". The root
// already ends in its slash and needs no further one.
bool on_medium(const machine::FileChange& c, const machine::LostMedium& m) {
    if (c.where.image != m.image) return false;
    if (m.image) return c.where.path == m.path;
    const std::string dir = absolute_folder(m.path);
    return c.where.path.size() > dir.size() && c.where.path.compare(0, dir.size(), dir) == 0 &&
           (dir == "/" || c.where.path[dir.size()] == '/');
}

// A file on an image that is gone or another lies nowhere the run can name;
// one in a folder that is, only when its path holds another file or none.
bool lost_with(const machine::FileChange& c, const machine::LostMedium& m) {
    // A medium that is still in place loses nothing here; lost_media_lines counts its files
    // through on_medium instead.
    if (m.place == machine::MediumPlace::kept || !on_medium(c, m)) return false;
    if (m.image || m.place == machine::MediumPlace::removed) return true;
    struct stat st {};
    // A file in a replaced folder still counts as present when its path leads to the device and
    // inode recorded in the log. Another file of the same name differs in these.
    return ::stat(c.where.path.c_str(), &st) != 0 || st.st_dev != c.device || st.st_ino != c.node;
}

bool lost_with_any(const machine::FileChange& c, const std::vector<machine::LostMedium>& lost) {
    for (const machine::LostMedium& m : lost)
        if (lost_with(c, m)) return true;
    return false;
}

} // namespace

// The fixed statuses are looked at before the signals. What matches neither is taken for a result
// of the program that ran, so the default case has to break and not return.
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
    case cli::STATUS_DISK_LOST: return "a disk in use was removed, replaced or not flushed";
    case cli::STATUS_HANGUP: return "the terminal closed";
    case cli::STATUS_QUIT: return "ended by the person (Ctrl+C or Esc)";
    default: break;
    }
    if (const int sig = cli::signal_of_status(status); sig != 0)
        return "ended by signal " + signal_name(sig);
    return os2 ? "the result code of the installed program"
               : "the last ERRORLEVEL of the batch file";
}

std::vector<std::string> lost_media_lines(const machine::ActivityLog& activity,
                                          const std::vector<machine::LostMedium>& lost) {
    const std::vector<const machine::FileChange*> written = written_files(activity);
    std::vector<std::string> out;
    for (const machine::LostMedium& m : lost) {
        // For a medium that could not be flushed lost_with is false by its first test, so all
        // files on it are counted; otherwise only those really gone. Each bool adds 0 or 1.
        std::uint64_t files = 0;
        for (const machine::FileChange* c : written)
            files += m.place == machine::MediumPlace::kept ? on_medium(*c, m) : lost_with(*c, m);
        std::string line = (m.image ? "the image " : "the folder ") + cli::printable(m.path);
        switch (m.place) {
        case machine::MediumPlace::removed: line += " was removed while the run used it"; break;
        case machine::MediumPlace::replaced:
            line += m.image ? " was replaced by another file while the run used it"
                            : " was replaced by another folder while the run used it";
            break;
        case machine::MediumPlace::kept: line += " could not be flushed to the host's disk"; break;
        }
        // An unflushed medium is still there, so its files are only possibly lost.
        const bool may = m.place == machine::MediumPlace::kept;
        if (files == 0)
            line += "; no file written to it is lost";
        else if (files == 1)
            line +=
                may ? ": the file written to it may be lost" : ": the file written to it is lost";
        else
            line += ": " + std::to_string(files) + " files written to it " +
                    (may ? "may be lost" : "are lost");
        out.push_back(line);
    }
    return out;
}

std::string run_summary(const machine::ActivityLog& activity, int status, bool os2,
                        const std::vector<machine::LostMedium>& lost) {
    std::string out =
        "tl5ins: status " + std::to_string(status) + ": " + status_meaning(status, os2) + "\n";
    // The key joins the DOS folder and the place, so the same DOS folder on two media gives two
    // lines. The map also sorts the lines by DOS folder.
    std::map<std::pair<std::string, std::string>, Written> by_dir;
    for (const machine::FileChange* c : written_files(activity)) {
        // Files on an unflushed medium pass this test and stay in the sums.
        if (lost_with_any(*c, lost)) continue;
        const machine::Place& p = c->where;
        // For a plain folder the path is that of the file itself and is cut to its folder. Images,
        // and folders with an overlay or snapshot, show the path as recorded.
        std::string place = p.image ? "image " + p.path
                            : p.overlay.empty() && !p.snapshot
                                ? "host folder " + folder_of(p.path, '/')
                                : "host folder " + p.path;
        if (!p.overlay.empty()) place += ", changes in " + p.overlay;
        if (p.snapshot) place += ", changes discarded at the end";
        Written& w = by_dir[{folder_of(c->dos, '\\'), place}];
        ++w.files;
        w.bytes += c->bytes;
    }
    if (by_dir.empty()) out += "  no files written\n";
    for (const auto& [where, w] : by_dir)
        out += "  " + cli::counted(w.files, "file", "files") + ", " +
               cli::counted(w.bytes, "byte", "bytes") + " written to " +
               cli::printable(where.first) + " (" + cli::printable(where.second) + ")\n";
    for (const machine::ProgramStart& p : activity.programs()) {
        out += "  started " + cli::printable(p.dos);
        // An argument with a space or tab gets quotes, so that one argument "A B" does not read as
        // two.
        for (const std::string& a : p.args)
            out += a.find_first_of(" \t") == std::string::npos || a.empty()
                       ? " " + cli::printable(a)
                       : " \"" + cli::printable(a) + "\"";
        out += "\n";
    }
    return out;
}

} // namespace host
