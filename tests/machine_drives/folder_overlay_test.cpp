// Folders read through an overlay, through the drives as programs meet
// them: the base tree stays byte for byte as it was, changes and removals
// land in the overlay and a later mount sees them, a directory removed and
// made again hides what the base had in it, space counts what the drive
// shows, and the overlay is one user's at a time.
#include "machine/drives/drives.hpp"
#include "machine/mount.hpp"
#include "support/temp_dir.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace machine;
namespace fs = std::filesystem;

namespace {

// Every path below dir with its bytes and modification time.
std::string tree_state(const std::string& dir) {
    std::string out;
    std::vector<fs::path> paths;
    for (const auto& e : fs::recursive_directory_iterator(dir)) paths.push_back(e.path());
    std::sort(paths.begin(), paths.end());
    for (const fs::path& p : paths) {
        struct stat st {};
        ::lstat(p.c_str(), &st);
        out += p.string() + " " + std::to_string(st.st_mtim.tv_sec) + " " +
               std::to_string(st.st_mtim.tv_nsec) + "\n";
        if (fs::is_regular_file(p)) {
            std::ifstream in(p, std::ios::binary);
            out += std::string(std::istreambuf_iterator<char>(in), {}) + "\n";
        }
    }
    return out;
}

struct Overlaid {
    tl5test::TempDir tree;
    MachineConfig cfg;
    Overlaid() {
        tree.write("base/INSTALL.BAT", "echo off\r\n");
        tree.write("base/tl5.mdm", "modems");
        tree.write("base/sub/x.txt", "x");
        tree.write("base/sub/y.txt", "y");
        Medium m = disk(tree / "base", 368640);
        m.overlay = tree / "ov";
        cfg.drives.push_back(removable_drive('A', {m}));
        cfg.start_drive = 'A';
    }
    Media mount() const { return mount_media(cfg.drives); }
};

FsResult write_file(Drives& d, const std::string& dos, const std::string& text) {
    const Resolved r = d.resolve(dos);
    OpenMode mode;
    mode.write = true;
    mode.create = !r.exists;
    mode.truncate = r.exists;
    std::unique_ptr<OpenFile> f;
    if (const FsResult res = d.open(r, mode, f); !res.ok()) return res;
    std::size_t written = 0;
    const FsResult res = f->write(text.data(), text.size(), written);
    const FsResult closed = f->close();
    return res.ok() ? closed : res;
}

std::string read_file(Drives& d, const std::string& dos) {
    std::string out;
    const FsResult r = d.read_whole(d.resolve(dos), out);
    return r.ok() ? out : "(error " + std::to_string(r.dos) + ")";
}

std::vector<std::string> names(Drives& d, const std::string& dir) {
    std::vector<DirEntry> entries;
    d.list_dir(dir, entries);
    std::vector<std::string> out;
    for (const DirEntry& e : entries) out.push_back(e.name);
    return out;
}

} // namespace

TEST(FolderOverlay, ChangesLandInTheOverlayAndLastBetweenMounts) {
    Overlaid o;
    const std::string before = tree_state(o.tree / "base");
    {
        Drives d(o.cfg, o.mount());
        ASSERT_TRUE(write_file(d, "A:\\INSTALL.BAT", "echo on\r\n").ok());
        ASSERT_TRUE(d.make_dir("A:\\NEW").ok());
        ASSERT_TRUE(write_file(d, "A:\\NEW\\N.TXT", "n").ok());
        ASSERT_TRUE(d.remove_file("A:\\TL5.MDM").ok());
        ASSERT_TRUE(d.remove_file("A:\\SUB\\X.TXT").ok());
        ASSERT_TRUE(d.remove_file("A:\\SUB\\Y.TXT").ok());
        ASSERT_TRUE(d.remove_dir("A:\\SUB").ok());
        // Made again, the directory holds none of the base's files.
        ASSERT_TRUE(d.make_dir("A:\\SUB").ok());
        EXPECT_TRUE(names(d, "A:\\SUB").empty());
        EXPECT_EQ(names(d, "A:\\"), (std::vector<std::string>{"INSTALL.BAT", "NEW", "SUB"}));
        // A second user of the overlay is refused while this one has it.
        const MountResult second = machine::mount(o.cfg.drives[0].disks[0], true);
        EXPECT_FALSE(second.ok());
        EXPECT_NE(second.error.find("in use by another process"), std::string::npos)
            << second.error;
    }
    EXPECT_EQ(tree_state(o.tree / "base"), before);
    EXPECT_EQ(o.tree.list("ov"), (std::vector<std::string>{"files", "removed"}));
    Drives again(o.cfg, o.mount());
    EXPECT_EQ(read_file(again, "A:\\INSTALL.BAT"), "echo on\r\n");
    EXPECT_EQ(read_file(again, "A:\\NEW\\N.TXT"), "n");
    EXPECT_FALSE(again.resolve("A:\\TL5.MDM").exists);
    EXPECT_FALSE(again.resolve("A:\\SUB\\X.TXT").exists);
    EXPECT_TRUE(again.resolve("A:\\SUB").is_dir);
    // Programs get copies of a directory no single host folder holds.
    EXPECT_TRUE(again.resolve("A:\\").host.empty());
}

TEST(FolderOverlay, SpaceCountsWhatTheDriveShows) {
    Overlaid o;
    const auto free_units = [&](Drives& d) {
        DriveSpace s;
        EXPECT_TRUE(d.space('A', s).ok());
        return s.free_units;
    };
    Drives d(o.cfg, o.mount());
    const std::uint32_t at_start = free_units(d);
    // A 360K disk has 1 KB clusters: a file that replaces one of the base's
    // takes its place rather than adding to it.
    ASSERT_TRUE(write_file(d, "A:\\TL5.MDM", std::string(3000, 'm')).ok());
    EXPECT_EQ(free_units(d), at_start - 2);
    ASSERT_TRUE(d.remove_file("A:\\TL5.MDM").ok());
    EXPECT_EQ(free_units(d), at_start + 1);
    // A write past the capacity takes what fits and says the disk is full.
    const Resolved r = d.resolve("A:\\BIG.BIN");
    OpenMode mode;
    mode.write = mode.create = true;
    std::unique_ptr<OpenFile> f;
    ASSERT_TRUE(d.open(r, mode, f).ok());
    const std::string big(400000, 'b');
    std::size_t written = 0;
    EXPECT_EQ(f->write(big.data(), big.size(), written), FsResult(ERROR_DISK_FULL));
    EXPECT_EQ(written, std::size_t{at_start + 1} * 1024);
    f->close();
}

TEST(FolderOverlay, UnusableOverlaysAreRefusedInOneLine) {
    Overlaid o;
    struct Case {
        std::string overlay;
        const char* says;
    };
    o.tree.write("other/notes.txt", "mine");
    for (const Case& c : {Case{o.tree / "base/ov", "must lie outside"},
                          Case{o.tree / "other", "not an overlay folder"}}) {
        Medium m = o.cfg.drives[0].disks[0];
        m.overlay = c.overlay;
        const MountResult r = machine::mount(m, true);
        EXPECT_FALSE(r.ok()) << c.overlay;
        EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
    }
    EXPECT_FALSE(o.tree.exists("base/ov"));
}

TEST(FolderOverlay, ASnapshotLeavesNothingBehind) {
    Overlaid o;
    tl5test::TempDir temp;
    const std::string before = tree_state(o.tree / "base");
    ::setenv("TMPDIR", temp.path().c_str(), 1);
    {
        Medium m = o.cfg.drives[0].disks[0];
        m.overlay.clear();
        m.snapshot = true;
        MachineConfig cfg;
        cfg.drives.push_back(removable_drive('A', {m}));
        Drives d(cfg, mount_media(cfg.drives));
        // Nothing is made before the first write.
        EXPECT_TRUE(temp.list().empty());
        ASSERT_TRUE(write_file(d, "A:\\INSTALL.BAT", "rewritten").ok());
        EXPECT_EQ(read_file(d, "A:\\INSTALL.BAT"), "rewritten");
        EXPECT_EQ(temp.list().size(), 1u);
    }
    ::unsetenv("TMPDIR");
    EXPECT_TRUE(temp.list().empty());
    EXPECT_EQ(tree_state(o.tree / "base"), before);
    EXPECT_FALSE(o.tree.exists("ov"));
}
