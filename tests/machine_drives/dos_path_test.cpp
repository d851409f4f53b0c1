/*
 * Checks the DOS naming rules and the disk arithmetic on their own, with no host folder behind
 * them. A name goes through dos_name, which cuts it to eight and three characters or refuses it. A
 * path is split into drive and parts, and the parts are then walked from a starting directory. A
 * disk format is parsed to a byte count, and the geometry made from that count gives the room left
 * for files. The tests share no state.
 */
#include "machine/drives/disk_geometry.hpp"
#include "machine/drives/dos_path.hpp"
#include "machine/drives/fs_result.hpp"

#include <gtest/gtest.h>

using namespace machine;

TEST(DosName, CanonicalFormsAndRefusals) {
    struct Case {
        const char* in;
        const char* upper; // nullptr: refused
        const char* given;
    };
    // Base and extension are cut separately, and trailing blanks go while inner ones stay:
    // "LongName X.a b " gives base "LongName" and extension "a b". The given form is cut the same
    // way but keeps its case. Bytes above 0x7F pass through unchanged, so upper-casing must not
    // depend on a host locale.
    const Case cases[] = {
        {"readme.txt", "README.TXT", "readme.txt"},
        {"LongFileName.Text", "LONGFILE.TEX", "LongFile.Tex"},
        {"tl5.mdm", "TL5.MDM", "tl5.mdm"},
        {"ins_$$$", "INS_$$$", "ins_$$$"},
        {"foo.", "FOO", "foo"},
        {"tl5 ", "TL5", "tl5"},
        {"LongName X.a b ", "LONGNAME.A B", "LongName.a b"},
        {"tl5. ", "TL5", "tl5"},
        {"   ", nullptr, nullptr},
        {"a.b.c", nullptr, nullptr},
        {".profile", nullptr, nullptr},
        {"", nullptr, nullptr},
        {"...", nullptr, nullptr},
        {"*.txt", nullptr, nullptr},
        {"a?b", nullptr, nullptr},
        {"a|b", nullptr, nullptr},
        {"a:b", nullptr, nullptr},
        {" tl5", nullptr, nullptr}, // an entry cannot begin with a blank
        {"t\x7F", nullptr, nullptr},
        {"t\x01", nullptr, nullptr},
        {"t\xE9l\xE9.c", "T\xE9L\xE9.C", "t\xE9l\xE9.c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const auto n = dos_name(c.in);
        if (c.upper == nullptr) {
            EXPECT_FALSE(n.has_value());
            continue;
        }
        ASSERT_TRUE(n.has_value());
        EXPECT_EQ(n->upper, c.upper);
        EXPECT_EQ(n->given, c.given);
    }
}

TEST(DosPath, SplitAndWalk) {
    struct Case {
        const char* in;
        char current;
        int error;
        const char* text; // after walking from the root
    };
    const Case cases[] = {
        {"A:tl5.mdm", 'C', 0, "A:\\TL5.MDM"},
        {"c:/tl5/x.bat", 'A', 0, "C:\\TL5\\X.BAT"},
        {"\\tl5\\.\\sub\\..\\x", 'C', 0, "C:\\TL5\\X"},
        {"C:\\TL5\\", 'A', 0, "C:\\TL5"},
        {"C:", 'A', 0, "C:\\"},
        {"x//y", 'B', 0, "B:\\X\\Y"},
        {"C:\\..", 'A', ERROR_PATH_NOT_FOUND, ""},
        {"a\\..\\..\\b", 'A', ERROR_PATH_NOT_FOUND, ""},
        {"C:\\a*\\b", 'A', ERROR_PATH_NOT_FOUND, ""},
        {"C:\\ TL5", 'A', ERROR_PATH_NOT_FOUND, ""},
        {"C: \\TL5", 'A', ERROR_PATH_NOT_FOUND, ""},
        {"1:foo", 'A', ERROR_INVALID_DRIVE, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const SplitPath s = split_dos_path(c.in, c.current);
        std::vector<DosName> dir;
        // Either step can fail: a bad drive letter shows in the split, while a climb above the
        // root shows in the walk. "a\..\..\b" enters A, returns to the root and fails at the
        // second "..". The walk must not run on a failed split.
        FsResult err = s.error;
        if (err.ok()) err = walk_dos_parts(dir, s.parts);
        EXPECT_EQ(err.dos, c.error);
        if (c.error == 0) {
            EXPECT_EQ(dos_path_text(s.drive, dir), c.text);
        }
    }
}

TEST(DiskGeometry, FormatsGiveTheirFatDataArea) {
    struct Case {
        const char* format;
        std::uint32_t per_cluster;
        std::uint32_t clusters;
        std::uint64_t capacity;
    };
    const Case cases[] = {
        {.format = "360K", .per_cluster = 2, .clusters = 354, .capacity = 362496},
        {.format = "720K", .per_cluster = 2, .clusters = 713, .capacity = 730112},
        {.format = "1.2M", .per_cluster = 1, .clusters = 2371, .capacity = 1213952},
        {.format = "1.44m", .per_cluster = 1, .clusters = 2847, .capacity = 1457664},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const auto bytes = parse_disk_format(c.format);
        ASSERT_TRUE(bytes.has_value());
        // The 360K format has 354 clusters of 2 sectors of 512 bytes, which is 362,496 bytes. The
        // other 6,144 of its 368,640 bytes hold the boot sector, the FATs and the root directory.
        const DiskGeometry g = disk_geometry(*bytes);
        EXPECT_EQ(g.bytes_per_sector, 512u);
        EXPECT_EQ(g.sectors_per_cluster, c.per_cluster);
        EXPECT_EQ(g.clusters, c.clusters);
        EXPECT_EQ(g.capacity(), c.capacity);
        EXPECT_LT(g.capacity(), *bytes);
    }
    // The installer tells the two disk sets apart at 400,000 bytes.
    EXPECT_LT(disk_geometry(368640).capacity(), 400000u);
    EXPECT_GT(disk_geometry(1228800).capacity(), 400000u);
}

TEST(DiskGeometry, ByteCountsAndBadFormats) {
    EXPECT_EQ(parse_disk_format("368640"), 368640u);
    EXPECT_EQ(disk_geometry(368640).capacity(), 362496u);
    for (const char* bad : {"", "0", "1.2", "12X", "-5", "1234567890123"})
        EXPECT_FALSE(parse_disk_format(bad).has_value()) << bad;
    // Larger media keep the cluster count within what a FAT can address.
    const DiskGeometry big = disk_geometry(20u * 1024 * 1024);
    // Clusters have to grow with the medium: at 4 KB each, 20 MB would need 5,120 of them, over
    // this limit.
    EXPECT_LE(big.clusters, 4084u);
    EXPECT_GT(big.capacity(), 19u * 1024 * 1024);
    const DiskGeometry huge = disk_geometry(std::uint64_t{1} << 30);
    EXPECT_LE(huge.clusters, 65524u);
    EXPECT_GT(huge.capacity(), 1000u * 1024 * 1024);
    // A medium too small for the FAT's own areas has no room for data; the unsigned arithmetic
    // must give 0 here and not wrap.
    EXPECT_EQ(disk_geometry(1000).capacity(), 0u);
}
