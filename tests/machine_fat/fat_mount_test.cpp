// Mounting images: the layout read from the BPB agrees with minfo, the
// classic sizes without a BPB, an MBR's first FAT partition, unusable
// boot sectors, and the lock against a second user.
#include "fat_fixture.hpp"
#include "machine/fat/format_image.hpp"

#include <regex>

namespace {

using namespace fattest;
using tl5test::mdir_free;
using tl5test::run_external;

// One figure of minfo's output, e.g. "sectors per fat".
long minfo_figure(const std::string& out, const std::string& label) {
    // The label goes into the pattern unescaped, so a caller must escape regex characters itself,
    // as in "reserved \\(boot\\) sectors".
    const std::regex re(label + ": (\\d+)");
    std::smatch m;
    // A label missing from the output gives -1, a figure no layout field should have, so the
    // comparison fails instead of passing by accident.
    if (!std::regex_search(out, m, re)) return -1;
    return std::stol(m[1]);
}

// One case: the image's size, the extra options for making it, and the FAT width the mount must
// work out. The width is stated here because no minfo figure is read for it.
struct Made {
    unsigned kilobytes;
    std::vector<std::string> options;
    int fat_bits;
};

// How a case is named in test names and messages.
void PrintTo(const Made& c, std::ostream* os) {
    *os << c.kilobytes << "K";
    for (const std::string& o : c.options) *os << " " << o;
}

class MkfsImage : public testing::TestWithParam<Made> {};

TEST_P(MkfsImage, LayoutAndFreeSpaceAgreeWithMinfoAndMdir) {
    const Made& made = GetParam();
    tl5test::TempDir dir;
    const std::string img = dir / "disk.img";
    tl5test::make_fat_image(img, made.kilobytes, made.options);
    // A 5000-byte file takes clusters before the free space is compared, so the count has to come
    // from a FAT that is partly in use.
    mcopy_to(img, dir.write("file.txt", pattern(5000)), "FILE.TXT");
    const std::string info = run_external({"minfo", "-i", img}).out;

    auto v = mount(img);
    ASSERT_NE(v, nullptr);
    const auto& l = v->layout();
    EXPECT_EQ(l.bytes_per_sector, minfo_figure(info, "sector size"));
    EXPECT_EQ(l.sectors_per_cluster, minfo_figure(info, "cluster size"));
    EXPECT_EQ(l.reserved_sectors, minfo_figure(info, "reserved \\(boot\\) sectors"));
    EXPECT_EQ(l.fat_count, minfo_figure(info, "fats"));
    EXPECT_EQ(l.fat_sectors, minfo_figure(info, "sectors per fat"));
    EXPECT_EQ(l.root_entries, minfo_figure(info, "max available root directory slots"));
    // The BPB has a 16-bit and a 32-bit sector count, and the 16-bit one is zero when the volume
    // is too large for it. The 65536K case has 131072 sectors, more than 65535, so its total is
    // found under "big size".
    const long small = minfo_figure(info, "small size");
    EXPECT_EQ(l.total_sectors, small > 0 ? small : minfo_figure(info, "big size"));
    EXPECT_EQ(l.fat_bits, made.fat_bits);
    // mdir reports free space in bytes, so the cluster count is multiplied by the cluster size
    // before comparing.
    EXPECT_EQ(static_cast<long long>(v->free_clusters() * l.cluster_bytes()), mdir_free(img));
}

// The floppy sizes leave the format to the defaults, while the three larger ones fix the FAT width
// with -F, so the expected width does not hang on a default.
INSTANTIATE_TEST_SUITE_P(Sizes, MkfsImage,
                         testing::Values(Made{360, {}, 12}, Made{720, {}, 12}, Made{1200, {}, 12},
                                         Made{1440, {}, 12}, Made{2880, {}, 12},
                                         Made{8192, {"-F", "12"}, 12},
                                         Made{16384, {"-F", "16"}, 16},
                                         Made{65536, {"-F", "16"}, 16}));

// Disks from before the BPB: only the image's size and the media byte in
// the first FAT byte tell the format.
TEST(ClassicImage, SizeAndMediaByteGiveTheLayoutWithoutABpb) {
    for (const unsigned kb : {160u, 180u, 320u, 360u, 720u, 1200u, 1440u, 2880u}) {
        SCOPED_TRACE(kb);
        tl5test::TempDir dir;
        const std::string img = dir / "old.img";
        tl5test::mformat_floppy(img, kb);
        mcopy_to(img, dir.write("a.txt", "hello"), "A.TXT");
        // Declared outside the inner block so that the layout outlives the first mount. That mount
        // must end before the image is edited and mounted again, since a second writer is refused.
        machine::fat::FatLayout with_bpb;
        {
            auto v = mount(img);
            ASSERT_NE(v, nullptr);
            with_bpb = v->layout();
        }
        // This clears bytes 11 to 61 of the boot sector. The media byte at the start of the FAT,
        // in a later sector, is untouched and still identifies the format.
        put_bytes(img, 11, std::vector<std::uint8_t>(51, 0)); // the BPB and its extension
        auto v = mount(img);
        ASSERT_NE(v, nullptr);
        // Without this check the comparisons below could pass on a layout still read from the boot
        // sector.
        EXPECT_FALSE(v->layout().from_bpb);
        EXPECT_EQ(v->layout().data_sector, with_bpb.data_sector);
        EXPECT_EQ(v->layout().clusters, with_bpb.clusters);
        EXPECT_EQ(read_all(*v, "A.TXT"), "hello");
    }
}

TEST(ClassicImage, WrongMediaByteForTheSizeIsRefused) {
    tl5test::TempDir dir;
    const std::string img = dir / "old.img";
    tl5test::make_fat_image(img, 360);
    put_bytes(img, 11, std::vector<std::uint8_t>(51, 0));
    // Offset 512 is the first byte of the second sector, where the FAT starts behind a single boot
    // sector.
    put_bytes(img, 512, {0xF0}); // the 1.44M media byte on a 360K image
    std::string error;
    EXPECT_EQ(FatImage::mount(img, false, error), nullptr);
    // With no classic format to fall back to, the message is about the cleared BPB, whose sector
    // size is now zero.
    EXPECT_NE(error.find("sector size"), std::string::npos) << error;
}

TEST(PartitionedImage, FirstFatPartitionOfAnMbrIsTheVolume) {
    tl5test::TempDir dir;
    const std::string img = dir / "hd.img";
    // 24M is 49152 sectors, enough for the partition's last sector at 2048 + 40960 - 1 = 43007.
    ASSERT_EQ(run_external({"truncate", "-s", "24M", img}).status, 0);
    const std::string table = dir.write("table", "label: dos\nstart=2048, size=40960, type=6\n");
    ASSERT_EQ(
        run_external({"sh", "-c", "sfdisk --no-reread '" + img + "' < '" + table + "'"}).status, 0);
    // mkfs.fat takes the offset in sectors but the size in 1K blocks: 20480 blocks are the
    // partition's 40960 sectors.
    ASSERT_EQ(run_external({"mkfs.fat", "-F", "16", "--offset", "2048", img, "20480"}).status, 0);
    // mtools finds the volume through an offset behind "@@". 2048 sectors of 512 bytes are 1M, the
    // same figure volume_offset() must give in bytes below.
    const std::string at = img + "@@1M";
    mcopy_to(at, dir.write("in.txt", "partitioned"), "IN.TXT");
    {
        auto v = mount(img);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->volume_offset(), 1024u * 1024u);
        EXPECT_EQ(v->layout().fat_bits, 16);
        EXPECT_EQ(read_all(*v, "in.txt"), "partitioned");
        // Writing as well as reading shows that the partition's offset is applied in both
        // directions. mtype confirms it once the block has ended and the mount is gone.
        EXPECT_EQ(write_all(*v, "OUT.TXT", "written here"), NO_ERROR);
    }
    EXPECT_EQ(mtype(at, "OUT.TXT"), "written here");
    const std::string part = dir / "part.img"; // fsck.fat takes no offset
    ASSERT_EQ(run_external({"dd", "if=" + img, "of=" + part, "bs=512", "skip=2048", "count=40960"})
                  .status,
              0);
    expect_clean(part);
}

// One damaged field: its name, the byte offset in the image, the bytes put there, and a fragment
// the error text must contain.
struct BadBoot {
    const char* what;
    std::size_t at;
    std::vector<std::uint8_t> bytes;
    const char* error;
};

// How a case is named in test names and messages.
void PrintTo(const BadBoot& c, std::ostream* os) {
    *os << c.what;
}

class UnusableBoot : public testing::TestWithParam<BadBoot> {};

// Each case starts from a good image and spoils a single field, so the expected fragment shows
// that this field's own check refused it, not a neighbouring one.
TEST_P(UnusableBoot, MountFailsWithOneLine) {
    const BadBoot& bad = GetParam();
    tl5test::TempDir dir;
    const std::string img = dir / "bad.img";
    tl5test::make_fat_image(img, 2000); // no classic size to fall back to
    put_bytes(img, bad.at, bad.bytes);
    std::string error;
    EXPECT_EQ(FatImage::mount(img, false, error), nullptr);
    EXPECT_NE(error.find(bad.error), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

// Multi-byte fields are little-endian. 00 03 makes a sector of 768 bytes, which is no power of
// two, and neither is a cluster of 3 sectors. 00 30 claims 12288 sectors where the image has 4000.
// A FAT of one sector holds only 341 entries of 12 bits. 65535 root entries of 32 bytes need 4096
// sectors, more than the whole volume.
INSTANTIATE_TEST_SUITE_P(
    Fields, UnusableBoot,
    testing::Values(BadBoot{"sector size", 11, {0x00, 0x03}, "sector size"},
                    BadBoot{"cluster size", 13, {3}, "cluster size"},
                    BadBoot{"no FAT", 16, {0}, "FAT count"},
                    BadBoot{"reserved", 14, {0, 0}, "reserves"},
                    BadBoot{"beyond the image", 19, {0x00, 0x30}, "shorter than the volume"},
                    BadBoot{"FAT too small", 22, {1, 0}, "FAT is too small"},
                    BadBoot{"no FAT size", 22, {0, 0}, "the FAT no sectors"},
                    BadBoot{"no root entries", 17, {0, 0}, "root directory no entries"},
                    BadBoot{"media", 21, {0x12}, "media byte"},
                    BadBoot{"root fills it", 17, {0xFF, 0xFF}, "fill the volume"}),
    [](const testing::TestParamInfo<BadBoot>& i) {
        // GoogleTest allows only letters, digits and underscores in these names, so "sector size"
        // becomes "sectorsize". The names must still differ from each other after this.
        std::string n;
        for (const char c : std::string(i.param.what))
            if (std::isalnum(static_cast<unsigned char>(c))) n += c;
        return n;
    });

// Its zero root-entry count and FAT size are what mark FAT32, not damage.
TEST(UnusableImage, Fat32IsNamedAsSuch) {
    tl5test::TempDir dir;
    const std::string img = dir / "fat32.img";
    tl5test::make_fat_image(img, 40000, {"-F", "32"});
    std::string error;
    EXPECT_EQ(FatImage::mount(img, false, error), nullptr);
    // The zero fields alone would earn the messages of the "no FAT size" and "no root entries"
    // cases above, so FAT32 has to be recognised before those are reported.
    EXPECT_NE(error.find("FAT32 volumes are not supported"), std::string::npos) << error;
}

TEST(ImageLock, ASecondWriterIsRefusedAndReadersShare) {
    tl5test::TempDir dir;
    const std::string img = dir / "disk.img";
    tl5test::make_fat_image(img, 720);
    std::string error;
    {
        auto writer = FatImage::mount(img, false, error);
        ASSERT_NE(writer, nullptr);
        // Both mounts are made by the same process, so the lock has to work between two mounts and
        // not just between two programs.
        EXPECT_EQ(FatImage::mount(img, false, error), nullptr);
        EXPECT_NE(error.find("in use"), std::string::npos) << error;
        // A writer shuts out readers too, as they could see a half-made change.
        EXPECT_EQ(FatImage::mount(img, true, error), nullptr);
    }
    // The writer went with its block, which releases the lock. From here the two readers hold it
    // together and keep a new writer out.
    auto reader1 = FatImage::mount(img, true, error);
    auto reader2 = FatImage::mount(img, true, error);
    EXPECT_NE(reader1, nullptr);
    EXPECT_NE(reader2, nullptr);
    EXPECT_EQ(FatImage::mount(img, false, error), nullptr);
}

TEST(ImageFileKinds, NotAnImage) {
    tl5test::TempDir dir;
    std::string error;
    // In turn: a file shorter than a boot sector, a path that does not exist, and a directory.
    // Each has to give a null result.
    EXPECT_EQ(FatImage::mount(dir.write("small", "tiny"), false, error), nullptr);
    EXPECT_EQ(FatImage::mount(dir / "missing.img", false, error), nullptr);
    EXPECT_EQ(FatImage::mount(dir.path(), false, error), nullptr);
    // 1474560 bytes is exactly the size of a 1.44M floppy, but the media byte is zero, so a
    // matching size is not enough for the fallback.
    EXPECT_EQ(FatImage::mount(dir.write("zeros", std::string(1474560, '\0')), false, error),
              nullptr);
}

} // namespace

namespace {

// Blank images of our own: fsck.fat accepts them and their layout is the
// one mformat gives the same format.
TEST(FormattedImage, EveryClassicFormatPassesFsckAndMatchesMformat) {
    for (const unsigned kb : {160u, 180u, 320u, 360u, 720u, 1200u, 1440u, 2880u}) {
        SCOPED_TRACE(kb);
        tl5test::TempDir dir;
        const std::string ours = dir / "ours.img";
        const std::string theirs = dir / "theirs.img";
        // The size is passed in bytes, and an empty string means success; otherwise the returned
        // text shows up in the failure message.
        ASSERT_EQ(machine::fat::format_image(ours, kb * 1024u, 0x12345678), "");
        tl5test::mformat_floppy(theirs, kb);
        expect_clean(ours);
        auto a = mount(ours);
        auto b = mount(theirs);
        // Both mounts are checked before either is dereferenced.
        ASSERT_TRUE(a && b);
        // Our images must carry a BPB of their own, not lean on the size and media byte fallback,
        // which would hide a missing one.
        EXPECT_TRUE(a->layout().from_bpb);
        EXPECT_EQ(a->layout().media, b->layout().media);
        EXPECT_EQ(a->layout().data_sector, b->layout().data_sector);
        EXPECT_EQ(a->layout().clusters, b->layout().clusters);
        EXPECT_EQ(a->free_clusters(), b->free_clusters());
    }
}

} // namespace
