// Writing in place, judged by mtools and fsck.fat: new files and
// directories, replacing, appending, shrinking, deleting (long names
// included), a full root and a full disk, stamps and attributes.
#include "fat_fixture.hpp"

#include <regex>

namespace {

using namespace fattest;
using machine::fat::FatOpen;
using tl5test::run_external;

constexpr machine::DosStamp STAMP{(11 << 9) | (3 << 5) | 1, (12 << 11)}; // 1991-03-01 12:00

// A test parameter, the size and options of the image to write on; it is not the machine's volume
// interface.
struct Volume {
    unsigned kilobytes;
    std::vector<std::string> options;
};

// How a case is named in test names and messages.
void PrintTo(const Volume& c, std::ostream* os) {
    *os << c.kilobytes << "K";
    for (const std::string& o : c.options) *os << " " << o;
}

class WrittenImage : public testing::TestWithParam<Volume> {
  protected:
    void SetUp() override {
        img = dir / "disk.img";
        tl5test::make_fat_image(img, GetParam().kilobytes, GetParam().options);
    }
    // Mounts for writing with the clock stopped at STAMP, so that the dates mtools shows can be
    // checked exactly. The result is null when the mount fails, which callers check first.
    std::unique_ptr<FatImage> open_volume() {
        auto v = mount(img);
        if (v) v->set_clock([] { return STAMP; });
        return v;
    }
    tl5test::TempDir dir;
    std::string img;
};

TEST_P(WrittenImage, FilesAndDirectoriesReadBackWithMtools) {
    // The sizes below depend on the cluster size, which differs between the parameters. The volume
    // is gone when the lambda returns, so the next mount is not refused. The 512 only bridges a
    // failed mount, which the next block reports.
    const std::size_t cluster = [&] {
        auto v = open_volume();
        return v ? v->layout().cluster_bytes() : 512;
    }();
    // Zero bytes need no cluster, and the sizes around one cluster catch a chain that is one too
    // short or too long. 70000 needs a long chain.
    const std::vector<std::size_t> sizes{0, 1, cluster - 1, cluster, cluster + 1, 70000};
    {
        auto v = open_volume();
        ASSERT_NE(v, nullptr);
        ASSERT_EQ(v->make_dir(parts("TL5")), NO_ERROR);
        // With "." and ".." the 70 files below make 72 entries of 32 bytes, or 2304 bytes of
        // directory.
        ASSERT_EQ(v->make_dir(parts("TL5\\DOCS")), NO_ERROR);
        for (std::size_t i = 0; i < sizes.size(); ++i)
            ASSERT_EQ(write_all(*v, "TL5\\F" + std::to_string(i) + ".BIN", pattern(sizes[i], i)),
                      NO_ERROR);
        // Enough entries that the subdirectory grows past its first cluster.
        for (int i = 0; i < 70; ++i)
            ASSERT_EQ(write_all(*v, "TL5\\DOCS\\doc" + std::to_string(i) + ".txt", "doc"),
                      NO_ERROR);
        ASSERT_EQ(write_all(*v, "install.BAT", "echo off\r\n", 3), NO_ERROR);
    }
    // The block has closed the volume, so fsck.fat and mtools see everything that was written.
    expect_clean(img);
    for (std::size_t i = 0; i < sizes.size(); ++i)
        EXPECT_EQ(mtype(img, "TL5/F" + std::to_string(i) + ".BIN"), pattern(sizes[i], i)) << i;
    EXPECT_EQ(mtype(img, "TL5/DOCS/DOC69.TXT"), "doc");
    // The name was given as "install.BAT" and must be stored in capitals.
    EXPECT_EQ(mtype(img, "INSTALL.BAT"), "echo off\r\n");
    const std::string listing = run_external({"mdir", "-i", img, "::TL5"}).out;
    // F5 is the 70000-byte file, the sixth in the list, and its date is that of the stopped clock.
    EXPECT_TRUE(std::regex_search(listing, std::regex("F5 +BIN +70000 1991-03-01 +12:00")))
        << listing;
}

TEST_P(WrittenImage, ReplacingAppendingAndResizingKeepTheImageClean) {
    {
        auto v = open_volume();
        ASSERT_NE(v, nullptr);
        ASSERT_EQ(write_all(*v, "A.BIN", pattern(50000, 1)), NO_ERROR);
        // The shorter content must also free the clusters the longer file no longer needs, or
        // fsck.fat would find them lost.
        ASSERT_EQ(write_all(*v, "A.BIN", pattern(3000, 2)), NO_ERROR); // replaced by a shorter file
        ASSERT_EQ(write_all(*v, "B.BIN", pattern(10000, 3)), NO_ERROR);

        int file = 0;
        bool created = false;
        FatOpen append;
        // Writing without create opens the existing file and keeps its content. Nothing here
        // appends by itself: the offset of 10000 passed below is the file's size.
        append.write = true;
        ASSERT_EQ(v->open(parts("B.BIN"), append, file, created), NO_ERROR);
        EXPECT_FALSE(created);
        const std::string more = pattern(9000, 4);
        std::size_t n = 0;
        ASSERT_EQ(
            v->write(file, 10000,
                     std::span(reinterpret_cast<const std::uint8_t*>(more.data()), more.size()), n),
            NO_ERROR);
        EXPECT_EQ(n, more.size());
        ASSERT_EQ(v->close(file), NO_ERROR);

        ASSERT_EQ(v->open(parts("A.BIN"), append, file, created), NO_ERROR);
        ASSERT_EQ(v->set_size(file, 1000), NO_ERROR);
        // Bytes 1000 to 1499 held old data until the cut just before, and may still lie in a
        // cluster the file kept. They must read as zeros, not as what was there.
        ASSERT_EQ(v->set_size(file, 1500), NO_ERROR); // grows with zeros
        const std::string tail = "end";
        // The write starts 500 bytes beyond the end at 1500, so the gap has to be filled with
        // zeros as well.
        ASSERT_EQ(v->write(file, 2000,
                           std::span(reinterpret_cast<const std::uint8_t*>(tail.data()), 3), n),
                  NO_ERROR);
        ASSERT_EQ(v->close(file), NO_ERROR);
    }
    expect_clean(img);
    EXPECT_EQ(mtype(img, "B.BIN"), pattern(10000, 3) + pattern(9000, 4));
    // 1000 old bytes, then 500 zeros from growing and 500 from the gap, then "end": 2003 bytes in
    // all.
    EXPECT_EQ(mtype(img, "A.BIN"), pattern(1000, 2) + std::string(1000, '\0') + "end");
}

TEST_P(WrittenImage, DeletingFreesClustersAndTheLongNameEntries) {
    // Stored under the short name ALONGN~1.TXT with long-name entries in front of it. Deleting by
    // the short name has to clear those entries too.
    mcopy_to(img, dir.write("src", pattern(20000)), "A long name indeed.txt");
    ASSERT_EQ(run_external({"mmd", "-i", img, "::Empty Dir", "::FULL"}).status, 0);
    mcopy_to(img, dir.write("x", "x"), "FULL/X");
    std::uint32_t free_before = 0;
    {
        auto v = open_volume();
        ASSERT_NE(v, nullptr);
        free_before = v->free_clusters();
        EXPECT_EQ(v->remove_file(parts("ALONGN~1.TXT")), NO_ERROR);
        // The second attempt shows that the entry is really gone and not merely emptied.
        EXPECT_EQ(v->remove_file(parts("ALONGN~1.TXT")), ERROR_FILE_NOT_FOUND);
        // A directory that still holds a file is refused, and so, two lines on, is a directory
        // given to remove_file. Both must leave FULL in place.
        EXPECT_EQ(v->remove_dir(parts("FULL")), ERROR_ACCESS_DENIED);
        EXPECT_EQ(v->remove_dir(parts("EMPTYD~1")), NO_ERROR);
        EXPECT_EQ(v->remove_file(parts("FULL")), ERROR_ACCESS_DENIED);
        // The file's 20000 bytes and the cluster of the empty directory are free again.
        EXPECT_GT(v->free_clusters(), free_before);
    }
    expect_clean(img);
    const std::string listing = run_external({"mdir", "-i", img, "::"}).out;
    EXPECT_EQ(listing.find("long name"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("Empty"), std::string::npos) << listing;
    EXPECT_NE(listing.find("FULL"), std::string::npos) << listing;
}

TEST_P(WrittenImage, StampsComeFromTheClockUnlessSet) {
    {
        auto v = open_volume();
        ASSERT_NE(v, nullptr);
        ASSERT_EQ(write_all(*v, "CLOCK.TXT", "x"), NO_ERROR);
        int file = 0;
        bool created = false;
        FatOpen how;
        how.write = how.create = true;
        ASSERT_EQ(v->open(parts("SET.TXT"), how, file, created), NO_ERROR);
        EXPECT_TRUE(created);
        // These three stand for 2000-06-15 08:30:10, 1999-01-02 23:59:58 and 2000-02-03 17:00. All
        // differ, so a stamp stored in the wrong field would show.
        const machine::DosStamp set{(20 << 9) | (6 << 5) | 15, (8 << 11) | (30 << 5) | 5};
        const machine::DosStamp made{(19 << 9) | (1 << 5) | 2, (23 << 11) | (59 << 5) | 29};
        const machine::DosStamp read{(20 << 9) | (2 << 5) | 3, 17 << 11};
        // The order is last write, last access, creation.
        ASSERT_EQ(v->set_stamps(file, {set, read, made}), NO_ERROR);
        std::size_t n = 0;
        const std::uint8_t byte = 'y';
        ASSERT_EQ(v->write(file, 0, std::span(&byte, 1), n), NO_ERROR); // a later write keeps them
        EXPECT_EQ(v->entry(file).stamp, set);
        ASSERT_EQ(v->close(file), NO_ERROR);
    }
    const std::string listing = run_external({"mdir", "-i", img, "::"}).out;
    EXPECT_TRUE(std::regex_search(listing, std::regex("CLOCK +TXT +1 1991-03-01 +12:00")))
        << listing;
    EXPECT_TRUE(std::regex_search(listing, std::regex("SET +TXT +1 2000-06-15 +8:30"))) << listing;
    const auto listed = tl5test::listed_stamps(img);
    const tl5test::ListedStamps clock = listed.at("CLOCK.TXT"), set = listed.at("SET.TXT");
    // A file whose stamps were not set gets all of them from the clock.
    EXPECT_EQ(clock.created, "1991-03-01 12:00:00.00");
    EXPECT_EQ(clock.accessed, "1991-03-01 00:00:00");
    EXPECT_EQ(set.created, "1999-01-02 23:59:58.00");
    EXPECT_EQ(set.accessed, "2000-02-03 00:00:00"); // a date only
}

TEST_P(WrittenImage, ReadOnlyAttributeRefusesWritesAndDeletion) {
    auto v = open_volume();
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(write_all(*v, "RO.TXT", "keep"), NO_ERROR);
    // Set through the path after write_all has finished, so the refusals below come from the
    // attribute and not from an open handle.
    ASSERT_EQ(v->set_attributes(parts("RO.TXT"), machine::fat::attr::read_only), NO_ERROR);
    EXPECT_EQ(write_all(*v, "RO.TXT", "lost"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(v->remove_file(parts("RO.TXT")), ERROR_ACCESS_DENIED);
    // The refused replacement must fail before it cuts the file, or the old content would be lost
    // although an error was returned.
    EXPECT_EQ(read_all(*v, "RO.TXT"), "keep");
    v.reset();
    const std::string attrs = run_external({"mattrib", "-i", img, "::RO.TXT"}).out;
    EXPECT_NE(attrs.find("R"), std::string::npos) << attrs;
    expect_clean(img);
}

TEST_P(WrittenImage, TwoHandlesOnOneFileShareItsState) {
    auto v = open_volume();
    ASSERT_NE(v, nullptr);
    int w = 0, r = 0;
    bool created = false;
    FatOpen how;
    how.write = how.create = true;
    ASSERT_EQ(v->open(parts("SHARED.TXT"), how, w, created), NO_ERROR);
    // The other spelling must lead to the same open file. Opened with the defaults, this handle
    // only reads.
    ASSERT_EQ(v->open(parts("shared.txt"), {}, r, created), NO_ERROR);
    EXPECT_FALSE(created);
    const std::string text = pattern(5000);
    std::size_t n = 0;
    ASSERT_EQ(v->write(w, 0,
                       std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                       n),
              NO_ERROR);
    // The second handle sees the new size at once, with neither a flush nor a close between.
    EXPECT_EQ(v->size(r), 5000u);
    std::string back(5000, '\0');
    ASSERT_EQ(
        v->read(r, 0, std::span(reinterpret_cast<std::uint8_t*>(back.data()), back.size()), n),
        NO_ERROR);
    EXPECT_EQ(back, text);
    EXPECT_EQ(v->remove_file(parts("SHARED.TXT")), ERROR_ACCESS_DENIED); // still open
    machine::fat::FatNode node;
    // A lookup by path must also give the current size while the file is open, not an older one
    // from the disk.
    ASSERT_EQ(v->lookup(parts("SHARED.TXT"), node), NO_ERROR);
    EXPECT_EQ(node.entry.size, 5000u);
    EXPECT_EQ(v->close(w), NO_ERROR);
    EXPECT_EQ(v->close(r), NO_ERROR);
    // Each handle is closed once; its number is invalid afterwards, even though it named a file
    // that still exists.
    EXPECT_EQ(v->close(r), ERROR_INVALID_HANDLE);
    v.reset();
    expect_clean(img);
}

INSTANTIATE_TEST_SUITE_P(Volumes, WrittenImage,
                         testing::Values(Volume{1440, {}}, Volume{360, {}},
                                         Volume{16384, {"-F", "16"}}),
                         [](const testing::TestParamInfo<Volume>& i) {
                             // Test names are built from the size alone, so each parameter needs a
                             // different one.
                             return "K" + std::to_string(i.param.kilobytes);
                         });

TEST(FullImage, AFullRootRefusesANewEntryAndAFullDiskTakesWhatFits) {
    tl5test::TempDir dir;
    const std::string img = dir / "disk.img";
    tl5test::make_fat_image(img, 360);
    std::string big;
    std::uint64_t room = 0;
    {
        auto v = mount(img);
        ASSERT_NE(v, nullptr);
        // Empty files take an entry but no cluster, so the root fills up while the disk still has
        // room.
        const std::uint32_t root = v->layout().root_entries;
        for (std::uint32_t i = 0; i < root; ++i)
            ASSERT_EQ(write_all(*v, "F" + std::to_string(i), ""), NO_ERROR);
        // A full root is reported as access denied, which tells it apart from the full disk
        // further down.
        EXPECT_EQ(write_all(*v, "ONEMORE", ""), ERROR_ACCESS_DENIED);
        EXPECT_EQ(v->make_dir(parts("DIR")), ERROR_ACCESS_DENIED);
        // Deleting one file frees exactly the entry that DIR then takes, which leaves the root
        // full again.
        EXPECT_EQ(v->remove_file(parts("F0")), NO_ERROR);
        ASSERT_EQ(v->make_dir(parts("DIR")), NO_ERROR);

        // Measured after DIR has taken its own cluster, so this is just what a file can still get.
        // BIG goes into DIR because the root has no entry left.
        room = std::uint64_t{v->free_clusters()} * v->layout().cluster_bytes();
        int file = 0;
        bool created = false;
        machine::fat::FatOpen how;
        how.write = how.create = true;
        ASSERT_EQ(v->open(parts("DIR\\BIG"), how, file, created), NO_ERROR);
        big = pattern(room + 5000);
        std::size_t n = 0;
        EXPECT_EQ(v->write(file, 0,
                           std::span(reinterpret_cast<const std::uint8_t*>(big.data()), big.size()),
                           n),
                  ERROR_DISK_FULL);
        // The write fails and yet reports progress: what fitted is kept and counted in n, and the
        // excess 5000 bytes are dropped.
        EXPECT_EQ(n, room);
        EXPECT_EQ(v->free_clusters(), 0u);
        EXPECT_EQ(v->close(file), NO_ERROR);
        // DIR still has room for the entry, but there is no cluster left for the one byte of data.
        EXPECT_EQ(write_all(*v, "DIR\\MORE", "x"), ERROR_DISK_FULL);
    }
    expect_clean(img);
    // The part that was written must be whole and in order, not just the right length.
    EXPECT_EQ(mtype(img, "DIR/BIG"), big.substr(0, room));
}

// A file that grows into the last free clusters leaves no room for a copy
// of its chain: it is linked in place and still takes all the disk has.
TEST(FullImage, AGrowingFileWithoutRoomForACopyTakesTheLastClusters) {
    tl5test::TempDir dir;
    const std::string img = dir / "disk.img";
    tl5test::make_fat_image(img, 360);
    std::string content;
    {
        auto v = mount(img);
        ASSERT_NE(v, nullptr);
        // Every free cluster is counted, so the finished file has to fill the disk to the last
        // byte.
        const std::uint64_t room = std::uint64_t{v->free_clusters()} * v->layout().cluster_bytes();
        content = pattern(room);
        // After the first half is written, the free clusters suffice for the second half alone,
        // not for that and a fresh copy of the first.
        const std::size_t first = room / 2;
        ASSERT_EQ(write_all(*v, "GROWN.BIN", content.substr(0, first)), NO_ERROR);
        int file = 0;
        bool created = false;
        machine::fat::FatOpen append;
        append.write = true;
        ASSERT_EQ(v->open(parts("GROWN.BIN"), append, file, created), NO_ERROR);
        std::size_t n = 0;
        // Unlike the write in the test above, this one asks for no more than there is, so it must
        // succeed in full.
        EXPECT_EQ(v->write(file, first,
                           std::span(reinterpret_cast<const std::uint8_t*>(content.data() + first),
                                     content.size() - first),
                           n),
                  NO_ERROR);
        EXPECT_EQ(v->close(file), NO_ERROR);
        EXPECT_EQ(v->free_clusters(), 0u);
    }
    expect_clean(img);
    EXPECT_EQ(mtype(img, "GROWN.BIN"), content);
}

} // namespace
