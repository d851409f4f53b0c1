// Whole installations on disks that must never change, read through
// overlays: the bases stay byte for byte as they were and are never opened
// to write (strace shows every open), a user who cannot write them still
// installs, a second run sees the first one's installation, and tl5pack
// commit then gives an image that fsck.fat and mtools accept. The same with
// folders; a snapshot leaves nothing behind; the default run leaves the
// bundled set as built.
#include "support/child.hpp"
#include "support/fat_tools.hpp"
#include "support/host_run.hpp"
#include "support/tool_run.hpp"
#include "support/tree_state.hpp"
#include "support/unprivileged.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;
using namespace tl5test;

namespace {

constexpr const char* KEYS = "Up Enter Up Enter Enter Enter Enter Enter Enter disk A:2 Enter";
const std::string SET = TL5_BUILD_DIR "/dist/high";

std::vector<std::string> payload_names() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(SET + "/payload")) {
        const std::string name = e.path().filename().string();
        if (name.rfind("install.", 0) != 0) out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A floppy image made by mkfs.fat holding the files of the set's disk n.
std::string floppy_image(const TempDir& dir, int n) {
    const std::string disk = SET + "/disk" + std::to_string(n);
    const std::string image = dir / ("disk" + std::to_string(n) + ".img");
    make_fat_image(image, 1440);
    for (const auto& e : fs::directory_iterator(disk))
        mcopy_to(image, e.path().string(), "::" + e.path().filename().string());
    return image;
}

// A run folder that the unprivileged user may work in.
std::shared_ptr<TempDir> run_folder() {
    auto dir = std::make_shared<TempDir>();
    open_to_others(dir->path());
    hand_over(dir->path());
    hand_over(dir->mkdir("work"));
    return dir;
}

// The bases: read-only, owned by whoever runs the tests; the overlays'
// folder the unprivileged user's.
void lock_down(const TempDir& dir, const std::vector<std::string>& bases) {
    open_to_others(dir.path());
    for (const std::string& b : bases) {
        if (fs::is_directory(b)) {
            for (const auto& e : fs::recursive_directory_iterator(b))
                fs::permissions(e.path(),
                                fs::perms::owner_write | fs::perms::group_write |
                                    fs::perms::others_write,
                                fs::perm_options::remove);
        }
        fs::permissions(b,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }
    hand_over(dir.mkdir("ov"));
}

// Lines of the strace log that open one of the paths to write.
std::string write_opens(const std::string& trace, const std::vector<std::string>& paths) {
    std::istringstream in(trace);
    std::string out;
    for (std::string line; std::getline(in, line);)
        for (const std::string& p : paths)
            if (line.find("\"" + p) != std::string::npos &&
                (line.find("O_WRONLY") != std::string::npos ||
                 line.find("O_RDWR") != std::string::npos))
                out += line + "\n";
    return out;
}

void expect_installed(const std::string& where, const std::string& image_or_dir,
                      const std::string& overlay, const TempDir& dir) {
    for (const std::string& name : payload_names()) {
        SCOPED_TRACE(name);
        const auto got = run_tool(
            "tl5pack", {"get", image_or_dir, "--overlay", overlay, "TL5/" + name, dir / "got"});
        ASSERT_EQ(got.status, 0) << where << got.err;
        EXPECT_TRUE(tl5test::read_file_or_empty(dir / "got") ==
                    tl5test::read_file_or_empty(SET + "/payload/" + name));
    }
}

} // namespace

TEST(OverlayInstall, ImagesStayAsTheyWereAndTheOverlaysHoldTheInstallation) {
    TempDir dir;
    const std::string a1 = floppy_image(dir, 1), a2 = floppy_image(dir, 2);
    const std::string c = dir / "c.img";
    make_fat_image(c, 16384, {"-F", "16"});
    const std::vector<std::string> bases{a1, a2, c};
    std::vector<std::string> before;
    for (const std::string& b : bases) before.push_back(tl5test::read_file_or_empty(b));
    lock_down(dir, bases);
    const std::vector<std::string> args{"--os",    "dos",
                                        "--disk",  "A:=" + a1 + ",overlay=" + (dir / "ov/a1"),
                                        "--disk",  "A:=" + a2 + ",overlay=" + (dir / "ov/a2"),
                                        "--drive", "C:=" + c + ",overlay=" + (dir / "ov/c")};
    HostRun first;
    first.args = args;
    first.keys = KEYS;
    first.dir = run_folder();
    const std::string trace = first.dir->path() + "/trace";
    first.wrapper = {"strace", "-f", "-qq", "-e", "trace=openat", "-o", trace};
    first.env["ASAN_OPTIONS"] = "detect_leaks=0"; // the leak check cannot run under ptrace
    for (const std::string& w : as_unprivileged()) first.wrapper.push_back(w);
    const RunResult r = run_host(first);
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(write_opens(tl5test::read_file_or_empty(trace), bases), "");
    EXPECT_NE(tl5test::read_file_or_empty(trace).find("\"" + c + "\", O_RDONLY"),
              std::string::npos);
    for (std::size_t i = 0; i < bases.size(); ++i)
        EXPECT_TRUE(tl5test::read_file_or_empty(bases[i]) == before[i]) << bases[i];
    EXPECT_NE(
        r.err.find(" written to C:\\TL5 (image " + c + ", changes in " + (dir / "ov/c") + ")"),
        std::string::npos)
        << r.err;
    expect_installed("through the overlay", c, dir / "ov/c", dir);

    // A second run on the same overlays finds the first one's installation:
    // the installer warns of it, and replaces its files.
    HostRun second;
    second.args = args;
    second.args.insert(second.args.end(), {"--install-log", "second.jsonl"});
    second.keys = "Up Enter Up Enter Enter Up Enter Enter Enter Enter Enter disk A:2 Enter";
    second.dir = run_folder();
    second.wrapper = as_unprivileged();
    const RunResult again = run_host(second);
    ASSERT_EQ(again.status, 0) << again.describe();
    EXPECT_NO_THROW(again.screen_with("may destroy the contents"));
    const std::string log = tl5test::read_file_or_empty(second.dir->path() + "/work/second.jsonl");
    EXPECT_NE(log.find("\"change\":\"replaced\",\"dos\":\"C:\\\\TL5\\\\TL5.MDM\""),
              std::string::npos)
        << log.substr(0, 2000);
    EXPECT_NE(log.find("\"overlay\":\"" + (dir / "ov/c") + "\""), std::string::npos);
    // verify reads every file the log names through its overlay.
    const auto verify = run_tool("tl5pack", {"verify", second.dir->path() + "/work/second.jsonl"});
    EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
    EXPECT_NE(verify.out.find(" 0 differences"), std::string::npos) << verify.out;

    // Written into the base on purpose: a volume fsck.fat and mtools accept.
    fs::permissions(c, fs::perms::owner_write, fs::perm_options::add);
    const auto diff = run_tool("tl5pack", {"diff", c, dir / "ov/c"});
    EXPECT_EQ(diff.status, 0) << diff.err;
    EXPECT_NE(diff.out.find("added   TL5\\TL5.MDM\n"), std::string::npos) << diff.out;
    const auto commit = run_tool("tl5pack", {"commit", c, dir / "ov/c"});
    ASSERT_EQ(commit.status, 0) << commit.err;
    const ExternalRun fsck = fsck_check(c);
    EXPECT_EQ(fsck.status, 0) << fsck.out;
    for (const std::string& name : payload_names())
        EXPECT_EQ(mcopy_from(c, "TL5/" + name, dir / "back").value_or("(mcopy failed)"),
                  tl5test::read_file_or_empty(SET + "/payload/" + name))
            << name;
    // The overlay belongs to the old disk now and says so.
    const auto stale = run_tool("tl5pack", {"ls", c, "--overlay", dir / "ov/c"});
    EXPECT_EQ(stale.status, 1);
    EXPECT_NE(stale.err.find("belongs to another disk"), std::string::npos) << stale.err;
}

TEST(OverlayInstall, FoldersStayAsTheyWereAndTheOverlaysHoldTheInstallation) {
    TempDir dir;
    const std::string a1 = dir.copy_tree(SET + "/disk1", "disk1");
    const std::string a2 = dir.copy_tree(SET + "/disk2", "disk2");
    const std::string c = dir.mkdir("c");
    dir.write("c/KEEP.TXT", "kept");
    lock_down(dir, {a1, a2, c});
    const std::string before = tree_state(a1) + tree_state(a2) + tree_state(c);
    HostRun run;
    run.args = {"--os",    "dos",
                "--disk",  "A:=" + a1 + ",format=1.2M,overlay=" + (dir / "ov/a1"),
                "--disk",  "A:=" + a2 + ",format=1.2M,overlay=" + (dir / "ov/a2"),
                "--drive", "C:=" + c + ",overlay=" + (dir / "ov/c")};
    run.keys = KEYS;
    run.dir = run_folder();
    run.wrapper = as_unprivileged();
    const RunResult r = run_host(run);
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(tree_state(a1) + tree_state(a2) + tree_state(c), before);
    expect_installed("through the overlay", c, dir / "ov/c", dir);
    // The installer wrote A:\INSTALL.BAT on disk 2, which was in the drive
    // at the end: into that disk's overlay.
    EXPECT_EQ(dir.list("ov/a2/files"), std::vector<std::string>{"install.bat"}) << r.err;
    EXPECT_TRUE(dir.list("ov/a1/files").empty());

    fs::permissions(c, fs::perms::owner_write, fs::perm_options::add);
    const auto commit = run_tool("tl5pack", {"commit", c, dir / "ov/c"});
    ASSERT_EQ(commit.status, 0) << commit.err;
    for (const std::string& name : payload_names()) {
        SCOPED_TRACE(name);
        // Matched as DOS names are: the file may be TL5.MDM or tl5.mdm on the host.
        std::string found;
        for (const auto& e : fs::directory_iterator(c + "/TL5")) {
            std::string n = e.path().filename().string();
            std::transform(n.begin(), n.end(), n.begin(), ::tolower);
            if (n == name) found = e.path().string();
        }
        ASSERT_FALSE(found.empty());
        EXPECT_TRUE(tl5test::read_file_or_empty(found) ==
                    tl5test::read_file_or_empty(SET + "/payload/" + name));
    }
    EXPECT_EQ(dir.read("c/KEEP.TXT"), "kept");
}

TEST(OverlayInstall, SnapshotsLeaveNothingBehind) {
    TempDir dir;
    TempDir temp;
    const std::string a1 = dir.copy_tree(SET + "/disk1", "disk1");
    const std::string a2 = floppy_image(dir, 2);
    const std::string c = dir / "c.img";
    make_fat_image(c, 16384, {"-F", "16"});
    const std::string before = tree_state(dir.path());
    HostRun run;
    run.args = {"--os",    "dos",
                "--disk",  "A:=" + a1 + ",format=1.2M,snapshot",
                "--disk",  "A:=" + a2 + ",snapshot",
                "--drive", "C:=" + c + ",snapshot"};
    run.keys = KEYS;
    run.env["TMPDIR"] = temp.path();
    const RunResult r = run_host(run);
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_NE(r.err.find(" written to C:\\TL5 (image " + c + ", changes discarded at the end)"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(tree_state(dir.path()), before);
    EXPECT_TRUE(temp.list().empty());
    EXPECT_EQ(r.dir->list("work"), std::vector<std::string>{});
}

TEST(OverlayInstall, TheDefaultRunLeavesTheBundledSetAsBuilt) {
    const std::string dist = TL5_BUILD_DIR "/dist";
    const std::string before = tree_state(dist);
    HostRun run;
    run.args = {"--os", "dos"};
    run.keys = KEYS;
    run.sample_disks = false;
    const RunResult r = run_host(run);
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_NE(r.err.find(" written to A:\\ (host folder " + dist + "/high/disk"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(", changes discarded at the end)"), std::string::npos) << r.err;
    EXPECT_EQ(tree_state(dist), before);
}
