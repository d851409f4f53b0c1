#include "machine/drives/drives.hpp"
#include "machine/mount.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

using namespace machine;

namespace {

std::uint64_t total_bytes(const DriveSpace& s) {
    return std::uint64_t{s.bytes_per_sector} * s.sectors_per_unit * s.units;
}
std::uint64_t free_bytes(const DriveSpace& s) {
    return std::uint64_t{s.bytes_per_sector} * s.sectors_per_unit * s.free_units;
}

// Opens path for writing (made when missing): the outcome of the open.
int open_for_write(Drives& drives, const std::string& path, std::unique_ptr<OpenFile>& f) {
    const Resolved r = drives.resolve(path);
    if (!r.error.ok()) return r.error.dos;
    OpenMode mode;
    mode.write = true;
    mode.create = !r.exists;
    const FsResult res = drives.open(r, mode, f);
    return res.ok() ? 0 : res.dos != 0 ? res.dos : -res.host_errno;
}

// Appends n bytes to path: the bytes the medium took.
std::uint64_t append(Drives& drives, const std::string& path, std::uint64_t n) {
    std::unique_ptr<OpenFile> f;
    if (open_for_write(drives, path, f) != 0) return 0;
    std::uint64_t at = 0;
    f->seek(0, Whence::end, at);
    const std::string data(n, 'x');
    std::size_t written = 0;
    const FsResult r = f->write(data.data(), data.size(), written);
    EXPECT_EQ(r.dos, written < n ? ERROR_DISK_FULL : 0);
    f->close();
    return written;
}

} // namespace

TEST(DiskSpace, FormattedDiskCountsWholeClusters) {
    tl5test::TempDir tree;
    tree.mkdir("disk");
    MachineConfig cfg;
    cfg.drives.push_back(removable_drive('A', {disk(tree / "disk", 368640)}));
    Drives drives(cfg, mount_media(cfg.drives));
    DriveSpace s;
    ASSERT_EQ(drives.space('A', s), NO_ERROR);
    EXPECT_EQ(s.bytes_per_sector, 512u);
    EXPECT_EQ(s.sectors_per_unit, 2u);
    EXPECT_EQ(s.units, 354u);
    EXPECT_EQ(s.free_units, 354u);

    struct Step {
        const char* file;
        std::size_t size;
        std::uint32_t free_after;
    };
    const Step steps[] = {
        {.file = "one.txt", .size = 1, .free_after = 353},      // one byte takes a cluster
        {.file = "two.txt", .size = 1024, .free_after = 352},   // exactly one cluster
        {.file = "three.txt", .size = 1025, .free_after = 350}, // a byte over takes a second
        {.file = "empty.txt", .size = 0, .free_after = 350},    // an empty file takes none
        // a subdirectory takes a cluster of its own
        {.file = "sub/inner.txt", .size = 100, .free_after = 348},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.file);
        tree.write(std::string("disk/") + st.file, std::string(st.size, 'x'));
        drives.recheck();                        // the host wrote behind the machine's back
        ASSERT_EQ(drives.space(0, s), NO_ERROR); // 0: the current drive
        EXPECT_EQ(s.free_units, st.free_after);
    }
}

TEST(DiskSpace, GrowthStopsAtTheFormatsCapacity) {
    tl5test::TempDir tree;
    tree.mkdir("disk");
    MachineConfig cfg;
    cfg.drives.push_back(removable_drive('A', {disk(tree / "disk", 368640)}));
    Drives drives(cfg, mount_media(cfg.drives));
    const std::uint64_t capacity = 354 * 1024;
    EXPECT_EQ(append(drives, "A:\\ONE", 2048), 2048u);
    EXPECT_EQ(append(drives, "A:\\SMALL", 100), 100u);
    EXPECT_EQ(append(drives, "A:\\EDGE", 1024), 1024u);
    // Another file can take only what is left, in whole clusters.
    EXPECT_EQ(append(drives, "A:\\TWO", capacity), capacity - 4096);
    EXPECT_EQ(append(drives, "A:\\SMALL", 100), 100u); // within its own cluster
    EXPECT_EQ(append(drives, "A:\\EDGE", 1), 0u);
    EXPECT_EQ(tree.read("disk/EDGE").size(), 1024u);
}

TEST(DiskSpace, HostFolderDrives) {
    tl5test::TempDir tree;
    tree.write("c/old.bin", std::string(10000, 'o'));
    MachineConfig cfg;
    DriveConfig plain = fixed_drive('C', tree / "c");
    DriveConfig given_free = fixed_drive('D', tree / "c");
    given_free.medium.free = 1000000;
    DriveConfig given_size = fixed_drive('E', tree / "c");
    given_size.medium.size = 100000;
    DriveConfig huge = fixed_drive('F', tree / "c");
    huge.medium.size = std::uint64_t{1} << 40;
    huge.medium.free = std::uint64_t{1} << 36;
    cfg.drives = {plain, given_free, given_size, huge};
    cfg.start_drive = 'C';
    Drives drives(cfg, mount_media(cfg.drives));

    DriveSpace s;
    ASSERT_EQ(drives.space('C', s), NO_ERROR);
    EXPECT_LT(total_bytes(s), std::uint64_t{1} << 31);
    EXPECT_LE(s.free_units, s.units);

    ASSERT_EQ(drives.space('D', s), NO_ERROR);
    EXPECT_EQ(free_bytes(s), 1000000u); // exactly as given
    tree.write("c/new.bin", std::string(8192, 'n'));
    tree.mkdir("c/newdir"); // directories of a host folder take no space
    drives.recheck();
    ASSERT_EQ(drives.space('D', s), NO_ERROR);
    EXPECT_EQ(free_bytes(s), 1000000u - 8192); // shrinks by what is added

    ASSERT_EQ(drives.space('E', s), NO_ERROR);
    EXPECT_EQ(total_bytes(s), 100000u);
    EXPECT_EQ(free_bytes(s), 100000u - 10000 - 8192);
    EXPECT_EQ(append(drives, "E:\\BIG.BIN", 200000), 100000u - 10000 - 8192);
    ASSERT_TRUE(drives.remove_file("E:\\BIG.BIN").ok());
    // A file that was there at the start gives back what it no longer holds.
    tree.write("c/old.bin", std::string(2000, 'o'));
    drives.recheck();
    ASSERT_EQ(drives.space('D', s), NO_ERROR);
    EXPECT_EQ(free_bytes(s), 1000000u - 8192 + 8000);

    // Clamped so that no 32-bit product wraps.
    ASSERT_EQ(drives.space('F', s), NO_ERROR);
    EXPECT_LT(total_bytes(s), std::uint64_t{1} << 31);
    EXPECT_LT(free_bytes(s), std::uint64_t{1} << 31);
    EXPECT_GT(free_bytes(s), (std::uint64_t{1} << 31) - 1024);
    EXPECT_EQ(drives.space('Q', s), ERROR_INVALID_DRIVE);
}

TEST(DiskSpace, FullDiskRefusesDirectories) {
    tl5test::TempDir tree;
    tree.write("disk/big.bin", std::string(354 * 1024, 'b'));
    MachineConfig cfg;
    cfg.drives.push_back(removable_drive('A', {disk(tree / "disk", 368640)}));
    Drives drives(cfg, mount_media(cfg.drives));
    DriveSpace s;
    ASSERT_EQ(drives.space('A', s), NO_ERROR);
    EXPECT_EQ(s.free_units, 0u);
    EXPECT_EQ(drives.make_dir("A:\\TL5").dos, ERROR_ACCESS_DENIED);
    EXPECT_FALSE(tree.exists("disk/TL5"));
}

TEST(DiskSpace, DirectoriesHoldLimitedEntries) {
    tl5test::TempDir tree;
    // A 360K root holds 112 entries.
    for (int i = 0; i < 112; ++i) tree.write("disk/f" + std::to_string(i));
    // A subdirectory's first 1 KB cluster holds ".", ".." and 30 entries.
    for (int i = 0; i < 30; ++i) tree.write("disk/sub/g" + std::to_string(i));
    tree.write("disk/big.bin", std::string((354 - 1) * 1024, 'b'));
    MachineConfig cfg;
    cfg.drives.push_back(removable_drive('A', {disk(tree / "disk", 368640)}));
    Drives drives(cfg, mount_media(cfg.drives));
    DriveSpace s;
    ASSERT_EQ(drives.space('A', s), NO_ERROR);
    ASSERT_EQ(s.free_units, 0u);
    std::unique_ptr<OpenFile> f;
    EXPECT_EQ(open_for_write(drives, "A:\\NEW", f), ERROR_ACCESS_DENIED);
    EXPECT_EQ(drives.make_dir("A:\\NEW").dos, ERROR_ACCESS_DENIED);
    EXPECT_EQ(open_for_write(drives, "A:\\SUB\\NEW", f), ERROR_ACCESS_DENIED);
    EXPECT_EQ(open_for_write(drives, "A:\\F1", f), 0); // already there
    f.reset();
    EXPECT_FALSE(tree.exists("disk/NEW"));
    EXPECT_FALSE(tree.exists("disk/sub/NEW"));

    // With a cluster free the subdirectory can grow into it.
    tree.write("disk/big.bin", std::string((354 - 2) * 1024, 'b'));
    drives.recheck();
    ASSERT_EQ(drives.space('A', s), NO_ERROR);
    EXPECT_EQ(open_for_write(drives, "A:\\SUB\\NEW", f), 0);
    f.reset();
    EXPECT_EQ(open_for_write(drives, "A:\\NEW", f), ERROR_ACCESS_DENIED);
}
