// Reading what mtools wrote: names without regard to case, subdirectories,
// long-name entries beside their short names, stamps and attributes.
#include "fat_fixture.hpp"

#include <ctime>
#include <sys/stat.h>
#include <utime.h>

namespace {

using namespace fattest;
using tl5test::run_external;

// The DOS stamp of a host time, as mtools stores it (local time).
machine::DosStamp local_stamp(std::time_t t) {
    // A DOS date holds the year since 1980 in its top 7 bits, then 4 bits of month and 5 of day;
    // the time holds hour, minute and seconds halved. tm_year counts from 1900 and tm_mon from 0,
    // hence -80 and +1. For 1991-03-01 12:00:00 the date is 11 << 9 | 3 << 5 | 1 and the time 12
    // << 11.
    std::tm tm{};
    localtime_r(&t, &tm);
    return {
        static_cast<std::uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday),
        static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2))};
}

// Every test gets a fresh 1.44M image filled by mtools alone, so the reader is never judged
// against our own writer.
class FilledImage : public testing::Test {
  protected:
    void SetUp() override {
        img = dir / "disk.img";
        tl5test::make_fat_image(img, 1440);
        const std::string mdm = dir.write("src/TL5.MDM", pattern(30000, 7));
        // The source file's time is pinned before it is copied, so that the stamp in the image can
        // be predicted.
        const utimbuf times{WHEN, WHEN};
        ::utime(mdm.c_str(), &times);
        mcopy_to(img, mdm, "TL5.MDM");
        ASSERT_EQ(run_external({"mmd", "-i", img, "::TL5", "::TL5/SUB"}).status, 0);
        mcopy_to(img, dir.write("src/empty", ""), "TL5/EMPTY");
        mcopy_to(img, dir.write("src/deep.txt", "deep\r\n"), "TL5/SUB/Deep.Txt");
        // This name does not fit 8.3, so mtools adds long-name entries and makes the short name
        // ALONGF~1.TEX: blanks dropped, six letters kept, the extension cut to three.
        mcopy_to(img, dir.write("src/long", "long name"), "TL5/A long file name.text");
        mcopy_to(img, dir.write("src/ro.txt", "locked"), "RO.TXT");
        ASSERT_EQ(run_external({"mattrib", "-i", img, "+r", "::RO.TXT"}).status, 0);
    }

    static constexpr std::time_t WHEN = 667828800; // 1991-03-01 12:00:00 UTC
    tl5test::TempDir dir;
    std::string img;
};

TEST_F(FilledImage, NamesMatchWithoutRegardToCaseInEveryDirectory) {
    auto v = mount(img, {.readonly = true});
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(read_all(*v, "tl5.mdm"), pattern(30000, 7));
    EXPECT_EQ(read_all(*v, "Tl5\\sub\\DEEP.TXT"), "deep\r\n");
    EXPECT_EQ(read_all(*v, "TL5\\EMPTY"), "");
    EXPECT_EQ(read_all(*v, "TL5\\ALONGF~1.TEX"), "long name"); // by its short name
    // read_all gives a failure as text. A missing last name is error 2, file not found; a missing
    // directory on the way, or a file used as one, is error 3, path not found.
    EXPECT_EQ(read_all(*v, "TL5\\MISSING"), "error 2");
    EXPECT_EQ(read_all(*v, "NOPE\\DEEP.TXT"), "error 3");
    EXPECT_EQ(read_all(*v, "TL5.MDM\\X"), "error 3");

    std::vector<machine::fat::FatNode> list;
    ASSERT_EQ(v->list(parts("TL5"), list), NO_ERROR);
    std::vector<std::string> names;
    for (const auto& n : list) names.push_back(n.name + (n.is_dir() ? "/" : ""));
    // The order is that of the entries on disk, not the alphabet, and neither "." and ".." nor the
    // long-name entries are listed.
    EXPECT_EQ(names, (std::vector<std::string>{"SUB/", "EMPTY", "ALONGF~1.TEX"}));
}

TEST_F(FilledImage, EntriesGiveStampSizeAndReadOnlyAttribute) {
    auto v = mount(img, {.readonly = true});
    ASSERT_NE(v, nullptr);
    machine::fat::FatNode n;
    ASSERT_EQ(v->lookup(parts("TL5.MDM"), n), NO_ERROR);
    EXPECT_EQ(n.entry.size, 30000u);
    EXPECT_EQ(n.entry.stamp, local_stamp(WHEN));
    ASSERT_EQ(v->lookup(parts("RO.TXT"), n), NO_ERROR);
    EXPECT_NE(n.entry.attributes & machine::fat::attr::read_only, 0);
    ASSERT_EQ(v->lookup(parts("TL5"), n), NO_ERROR);
    EXPECT_TRUE(n.is_dir());
    // An empty path means the root, which has no directory entry of its own but must still be
    // reported as a directory.
    ASSERT_EQ(v->lookup({}, n), NO_ERROR);
    EXPECT_TRUE(n.is_dir());
}

TEST_F(FilledImage, ReadsAtAnyOffsetStopAtTheEnd) {
    auto v = mount(img, {.readonly = true});
    ASSERT_NE(v, nullptr);
    int file = 0;
    bool created = false;
    ASSERT_EQ(v->open(parts("TL5.MDM"), {}, file, created), NO_ERROR);
    const std::string whole = pattern(30000, 7);
    // The read at 511 crosses a sector boundary, the one at 29990 gets just the last 10 bytes, and
    // those at 30000 and 90000 get none, without an error.
    for (const std::uint64_t at : {0ull, 511ull, 512ull, 29990ull, 30000ull, 90000ull}) {
        std::string buf(100, '\0');
        std::size_t got = 0;
        ASSERT_EQ(
            v->read(file, at, std::span(reinterpret_cast<std::uint8_t*>(buf.data()), 100), got),
            NO_ERROR);
        // The guard is needed because substr throws when its start lies beyond the string, as it
        // would at 90000.
        EXPECT_EQ(buf.substr(0, got), at < whole.size() ? whole.substr(at, 100) : "") << at;
    }
    EXPECT_EQ(v->close(file), NO_ERROR);
}

// No access date or anything else is written for a read, even where
// writing is allowed.
TEST_F(FilledImage, ReadingChangesNoByteOfTheImage) {
    const std::string before = file_bytes(img);
    {
        auto v = mount(img);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(read_all(*v, "TL5.MDM"), pattern(30000, 7));
        EXPECT_EQ(read_all(*v, "TL5\\SUB\\DEEP.TXT"), "deep\r\n");
        std::vector<machine::fat::FatNode> nodes;
        EXPECT_EQ(v->list(parts("TL5"), nodes), NO_ERROR);
        int file = 0;
        bool created = false;
        ASSERT_EQ(v->open(parts("RO.TXT"), {}, file, created), NO_ERROR);
        // A flush with nothing changed must not write either, not even a new stamp in the entry.
        EXPECT_EQ(v->flush(file), NO_ERROR);
        EXPECT_EQ(v->close(file), NO_ERROR);
    }
    // Compared after the block, so that anything written while closing or unmounting would be
    // noticed too.
    EXPECT_EQ(file_bytes(img), before);
}

TEST_F(FilledImage, ReadOnlyMountRefusesEveryChange) {
    auto v = mount(img, {.readonly = true});
    ASSERT_NE(v, nullptr);
    const std::string before = file_bytes(img);
    // A new file, a replaced one, a directory and a deletion each take their own path, and each
    // must stop at the mount's mode before it changes a byte.
    EXPECT_EQ(write_all(*v, "NEW.TXT", "x"), ERROR_WRITE_PROTECT);
    EXPECT_EQ(write_all(*v, "TL5.MDM", "x"), ERROR_WRITE_PROTECT);
    EXPECT_EQ(v->make_dir(parts("D")), ERROR_WRITE_PROTECT);
    EXPECT_EQ(v->remove_file(parts("TL5.MDM")), ERROR_WRITE_PROTECT);
    EXPECT_EQ(file_bytes(img), before);
}

} // namespace
