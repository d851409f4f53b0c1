/*
 * Checks the drive and directory calls against a machine whose drives are backed by directories on
 * the host. A test first writes host files into tree, then calls boot, and swaps or removes the
 * disk in A: with insert. Results are judged by the returned codes and, for directories, by what
 * exists on the host afterwards. Many steps build on earlier ones, such as the current drive
 * chosen or a directory already made, so their order matters.
 */
#include "platform/os2.hpp"
#include "platform_files/files_fixture.hpp"

#include <cstring>

namespace {

// Copying out of a byte buffer avoids reading wider fields at an unsuitable alignment. FSALLOCATE
// must not be larger than the 18 bytes asked for.
USHORT query(USHORT drive, FSALLOCATE& out) {
    BYTE raw[18];
    const USHORT rc = DosQFSInfo(drive, 1, raw, sizeof raw);
    std::memcpy(&out, raw, sizeof out);
    return rc;
}

// The installer's capacity test: bytes/sector x units x sectors/unit in 32 bits.
std::uint32_t capacity(const FSALLOCATE& a) {
    // The cast makes the multiplication unsigned. The two disks tested give 512 * 2371 * 1 =
    // 1213952 and 512 * 354 * 2 = 362496, on either side of the 400000 limit.
    return static_cast<std::uint32_t>(a.cbSector) * a.cUnit * a.cSectorUnit;
}

} // namespace

TEST_F(FilesTest, AllocationRecordsOfTheFormats) {
    // 600 bytes fill one 512-byte cluster and part of a second, so this file accounts for the 2
    // subtracted below.
    tree.write("a1/more.bin", std::string(600, 'x'));
    machine::Machine& mm = boot();
    FSALLOCATE a{};
    ASSERT_EQ(query(0, a), NO_ERROR); // drive 0: the current drive, A:
    EXPECT_EQ(a.cbSector, 512);
    EXPECT_EQ(a.cSectorUnit, 1u);
    EXPECT_EQ(a.cUnit, 2371u);
    EXPECT_EQ(a.cUnitAvail, 2371u - 1 - 2); // tl5.mdm and more.bin
    EXPECT_GT(capacity(a), 400000u);

    mm.drives.insert('A', 1);
    ASSERT_EQ(query(1, a), NO_ERROR);
    EXPECT_EQ(a.cSectorUnit, 2u);
    EXPECT_EQ(a.cUnit, 354u);
    EXPECT_EQ(a.cUnitAvail, 354u); // an empty marker file takes no cluster
    EXPECT_LE(capacity(a), 400000u);

    ASSERT_EQ(query(3, a), NO_ERROR);
    // Multiplied in 64 bits, because a 32-bit product could wrap round and pass by accident.
    // Staying below 2^31 keeps the installer's sum positive even if read as signed.
    EXPECT_LT(std::uint64_t{a.cbSector} * a.cSectorUnit * a.cUnit, std::uint64_t{1} << 31);

    mm.drives.insert('A', -1);
    BYTE raw[18];
    struct Case {
        USHORT drive;
        USHORT level;
        USHORT size;
        USHORT rc;
    };
    // Each row has one thing wrong: an empty drive, a missing drive, a number past Z:, an unknown
    // level, and a buffer one byte short.
    const Case cases[] = {
        {.drive = 1, .level = 1, .size = 18, .rc = ERROR_NOT_READY},
        {.drive = 2, .level = 1, .size = 18, .rc = ERROR_INVALID_DRIVE},
        {.drive = 27, .level = 1, .size = 18, .rc = ERROR_INVALID_DRIVE},
        {.drive = 3, .level = 2, .size = 18, .rc = ERROR_INVALID_LEVEL},
        {.drive = 3, .level = 1, .size = 17, .rc = ERROR_BUFFER_OVERFLOW},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DosQFSInfo(c.drive, c.level, raw, c.size), c.rc) << c.drive << "/" << c.level;
}

TEST_F(FilesTest, CurrentDriveAndDirectories) {
    tree.write("c/tl5/here.txt", "here");
    boot();
    USHORT drive = 0;
    ULONG map = 0;
    ASSERT_EQ(DosQCurDisk(&drive, &map), NO_ERROR);
    EXPECT_EQ(drive, 1);
    // Bit 0 stands for A: and bit 2 for C:, the two drives this machine has.
    EXPECT_EQ(map, 0b101u);
    EXPECT_EQ(DosSelectDisk(2), ERROR_INVALID_DRIVE);
    // Here 0 is refused, although DosQFSInfo accepts it as the current drive.
    EXPECT_EQ(DosSelectDisk(0), ERROR_INVALID_DRIVE);
    EXPECT_EQ(DosSelectDisk(27), ERROR_INVALID_DRIVE);
    ASSERT_EQ(DosSelectDisk(3), NO_ERROR);
    DosQCurDisk(&drive, &map);
    EXPECT_EQ(drive, 3);

    // The path has no drive letter, so it applies to C:, selected just above.
    ASSERT_EQ(DosChDir("\\TL5", 0), NO_ERROR);
    const int h = rt_open("here.txt", RT_O_RDONLY); // a bare name: the current drive
    EXPECT_GE(h, 5);
    rt_close(h);
    const int a = rt_open("A:tl5.mdm", RT_O_RDONLY); // A:'s own current directory
    EXPECT_GE(a, 5);
    rt_close(a);
    EXPECT_EQ(m->drives.current_dir('C'), "\\TL5");

    EXPECT_EQ(DosChDir("\\NONE", 0), ERROR_PATH_NOT_FOUND);
    // The name exists but is a file, and gets the same code as a missing directory.
    EXPECT_EQ(DosChDir("here.txt", 0), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DosChDir("Q:\\", 0), ERROR_INVALID_DRIVE);
    EXPECT_EQ(DosChDir("\\", 1), ERROR_INVALID_PARAMETER);
    m->drives.insert('A', -1);
    EXPECT_EQ(DosChDir("A:\\", 0), ERROR_NOT_READY);
    // None of the failed changes may disturb the directory set earlier.
    EXPECT_EQ(m->drives.current_dir('C'), "\\TL5");
}

TEST_F(FilesTest, MakeAndRemoveDirectoryErrors) {
    tree.write("c/full/f.txt", "f");
    boot();
    struct Case {
        const char* what;
        USHORT (*call)(const char*, ULONG);
        const char* path;
        USHORT rc;
    };
    // The rows run in order on one machine. The second needs the directory made by the first, in
    // another letter case, and the last removes it.
    const Case cases[] = {
        {"create", DosMkDir, "C:\\TL5", NO_ERROR},
        {"create again", DosMkDir, "c:\\tl5", ERROR_ACCESS_DENIED},
        {"no parent", DosMkDir, "C:\\A\\B", ERROR_PATH_NOT_FOUND},
        {"no drive", DosMkDir, "Q:\\TL5", ERROR_INVALID_DRIVE},
        {"not a drive", DosMkDir, "TL5", NO_ERROR}, // on the current drive A:
        {"remove full", DosRmDir, "C:\\FULL", ERROR_ACCESS_DENIED},
        {"remove missing", DosRmDir, "C:\\NONE", ERROR_PATH_NOT_FOUND},
        {"remove", DosRmDir, "C:\\TL5", NO_ERROR},
    };
    for (const Case& c : cases) EXPECT_EQ(c.call(c.path, 0), c.rc) << c.what;
    EXPECT_FALSE(tree.exists("c/TL5"));
    EXPECT_TRUE(tree.exists("a1/TL5"));
    EXPECT_TRUE(tree.exists("c/full/f.txt"));
    // The second argument must be zero, even when the path is good.
    EXPECT_EQ(DosMkDir("C:\\X", 7), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosMkDir(nullptr, 0), ERROR_INVALID_PARAMETER);

    m->drives.insert('A', 2);
    EXPECT_EQ(DosMkDir("A:\\TL5", 0), ERROR_WRITE_PROTECT);
    m->drives.insert('A', -1);
    EXPECT_EQ(DosMkDir("A:\\TL5", 0), ERROR_NOT_READY);
    EXPECT_EQ(DosRmDir("A:\\TL5", 0), ERROR_NOT_READY);
}

TEST_F(FilesTest, RuntimeMkdirSetsDosErrno) {
    boot();
    EXPECT_EQ(rt_mkdir("C:\\TL5"), 0);
    struct Case {
        const char* path;
        int error;
    };
    // The first row fails because the directory was made just above. In the last, stepping above
    // the root is an error and is not folded back to C:\TL5.
    const Case cases[] = {
        {"C:\\TL5", ERROR_ACCESS_DENIED},
        {"C:\\X\\Y", ERROR_PATH_NOT_FOUND},
        {"Q:\\TL5", ERROR_INVALID_DRIVE},
        {"C:\\..\\TL5", ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rt_mkdir(c.path), -1) << c.path;
        EXPECT_EQ(rt_doserrno(), c.error) << c.path;
    }
    m->drives.insert('A', 2);
    EXPECT_EQ(rt_mkdir("A:\\TL5"), -1);
    EXPECT_EQ(rt_doserrno(), ERROR_WRITE_PROTECT);
}
