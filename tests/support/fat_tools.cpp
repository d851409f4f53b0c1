/*
 * Starts FAT tools as child processes and turns their text output into values that tests can
 * compare. run_external does the starting, and the other functions build their command lines on
 * it. Where a failure would leave a test without its image or data, the call goes through must,
 * which throws with the command and its output; elsewhere the caller gets the status or a value
 * that stands for failure. The parsers depend on the wording of the tools' listings.
 */
#include "support/fat_tools.hpp"

#include "support/child.hpp"

#include <cctype>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

extern char** environ;

namespace tl5test {

namespace {

constexpr int TOOL_SECONDS = 60;

std::string describe(const std::vector<std::string>& argv, const ExternalRun& r) {
    std::string text;
    for (const std::string& a : argv) text += a + " ";
    return text + "gave " + std::to_string(r.status) + ": " + r.out;
}

ExternalRun must(const std::vector<std::string>& argv) {
    ExternalRun r = run_external(argv);
    if (r.status != 0) throw std::runtime_error(describe(argv, r));
    return r;
}

} // namespace

ExternalRun run_external(const std::vector<std::string>& argv) {
    ExternalRun r;
    int pipe_fds[2];
    // Close-on-exec keeps the pipe's own descriptors out of the tool. The copies that dup2 makes
    // as 1 and 2 do not inherit the flag, so the tool still writes into the pipe.
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // These stand ahead of the inherited variables because getenv commonly returns the first entry
    // of a name.
    std::vector<std::string> env{"MTOOLS_SKIP_CHECK=1", "MTOOLS_NO_VFAT=0"};
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The pointers are taken only once env is complete: adding a string can move the others and
    // would leave earlier pointers dangling.
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    if (spawned != 0) {
        ::close(pipe_fds[0]);
        r.out = "cannot start " + argv[0];
        return r;
    }
    char buf[4096];
    // The output is read to its end before the wait, since a tool that filled the pipe would block
    // and never exit. The end is seen only because the parent has closed its own writing end
    // above.
    for (;;) {
        const ssize_t n = ::read(pipe_fds[0], buf, sizeof buf);
        if (n <= 0) break;
        r.out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(pipe_fds[0]);
    std::string err;
    r.status = wait_child(pid, TOOL_SECONDS, err);
    r.out += err;
    return r;
}

void make_fat_image(const std::string& path, unsigned kilobytes,
                    const std::vector<std::string>& options) {
    std::vector<std::string> argv{"mkfs.fat", "-C"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(path);
    argv.push_back(std::to_string(kilobytes));
    must(argv);
}

void mformat_floppy(const std::string& path, unsigned kilobytes) {
    // Gives the image its full size before it is formatted: 1440 becomes "1440K", which is 1474560
    // bytes.
    must({"truncate", "-s", std::to_string(kilobytes) + "K", path});
    must({"mformat", "-f", std::to_string(kilobytes), "-i", path, "::"});
}

void mcopy_to(const std::string& image, const std::string& host, const std::string& dos) {
    // "::" stands for the image named by -i. With -o mcopy replaces an existing file without
    // asking; a question could not be answered, as standard input is /dev/null.
    must({"mcopy", "-m", "-o", "-i", image, host, "::" + dos});
}

std::string mtype(const std::string& image, const std::string& dos) {
    return must({"mtype", "-i", image, "::" + dos}).out;
}

std::optional<std::string> mcopy_from(const std::string& image, const std::string& dos,
                                      const std::string& host) {
    // The status is checked before host is opened, so bytes left there by a failed or earlier copy
    // are not taken for the file.
    if (run_external({"mcopy", "-n", "-o", "-i", image, "::" + dos, host}).status != 0) return {};
    std::ifstream in(host, std::ios::binary);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), {});
}

ExternalRun fsck_check(const std::string& image) {
    return run_external({"fsck.fat", "-n", image});
}

std::string fsck_damage(const ExternalRun& fsck, const std::string& image) {
    std::istringstream lines(fsck.out);
    std::string damage;
    for (std::string line; std::getline(lines, line);) {
        // Whatever is not listed here counts as damage, so an unknown message shows up instead of
        // being passed over. The summary line is recognised by the image's name, so image must be
        // the same text that fsck_check was given.
        const bool harmless =
            line.empty() || line.rfind("fsck.fat ", 0) == 0 || line.rfind("Reclaimed ", 0) == 0 ||
            line == "Leaving filesystem unchanged." || line.rfind(image + ":", 0) == 0 ||
            // A kill between the two FAT copies: the first one is the newer.
            line.rfind("FATs differ but appear to be intact", 0) == 0 ||
            line.rfind("  Using first FAT", 0) == 0 || line.rfind("1) Use first FAT", 0) == 0;
        if (!harmless) damage += line + "\n";
    }
    return damage;
}

std::string mdir_stamp(const std::string& image, const std::string& dos) {
    const ExternalRun r = run_external({"mdir", "-i", image, "::" + dos});
    // Takes dates with the year first or last, as mdir's date format can differ.
    static const std::regex stamp(R"((\d{4}-\d{2}-\d{2}|\d{2}-\d{2}-\d{4})\s+\d{1,2}:\d{2})");
    std::smatch m;
    return std::regex_search(r.out, m, stamp) ? m.str(0) : "(no stamp in: " + r.out + ")";
}

std::map<std::string, ListedStamps> listed_stamps(const std::string& image) {
    std::istringstream lines(must({"7zz", "l", "-slt", image}).out);
    std::map<std::string, ListedStamps> out;
    // Points into the map while more entries are added, which is valid because a std::map does not
    // move its elements.
    ListedStamps* at = nullptr;
    bool entries = false; // past the archive's own properties
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("----------", 0) == 0) entries = true;
        // "Modified = 1991-03-01 12:00:00" splits into the key before the three characters " = "
        // and the value after them. A "Path" line starts an entry, and the lines after it belong
        // to that entry until the next "Path".
        const std::size_t eq = line.find(" = ");
        if (!entries || eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 3);
        if (key == "Path") {
            std::string path = value;
            for (char& c : path) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            at = &out[path];
        }
        if (at == nullptr) continue;
        if (key == "Modified") at->modified = value;
        if (key == "Created") at->created = value;
        if (key == "Accessed") at->accessed = value;
    }
    return out;
}

long long mdir_free(const std::string& image) {
    const std::string out = run_external({"mdir", "-i", image, "::"}).out;
    std::smatch m;
    if (!std::regex_search(out, m, std::regex("([\\d ]+) bytes free"))) return -1;
    // mdir groups the digits with blanks: "1 213 952" becomes "1213952" before the conversion,
    // which would otherwise stop after the 1.
    std::string digits;
    for (const char c : m[1].str())
        if (c != ' ') digits += c;
    return digits.empty() ? -1 : std::stoll(digits);
}

} // namespace tl5test
