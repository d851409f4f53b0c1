// The FAT image behind the machine's volume interface: lookups, open files
// with positions, append and initial sizes, stamps, space and listing.
#include "fat_fixture.hpp"
#include "machine/drives/drives.hpp"
#include "machine/fat/fat_volume.hpp"

namespace {

using namespace fattest;
using machine::DosParts;
using machine::EntryInfo;
using machine::OpenMode;

// Turns a backslash path into the names the volume interface takes. The result of dos_name is
// dereferenced directly, so each component must be a valid DOS name.
DosParts dos_parts(const std::string& path) {
    DosParts out;
    for (const std::string& p : parts(path)) out.push_back(*machine::dos_name(p));
    return out;
}

class ImageVolume : public testing::Test {
  protected:
    // The image goes through make_image_volume, as a drive would, so these tests see the volume
    // interface and not FatImage itself.
    void SetUp() override {
        img = dir / "disk.img";
        tl5test::make_fat_image(img, 720);
        mcopy_to(img, dir.write("src", "twelve bytes"), "TL5.MDM");
        machine::MountResult mounted = machine::make_image_volume(machine::image_medium(img));
        ASSERT_TRUE(mounted.ok()) << mounted.error;
        volume = std::move(mounted.volume);
    }

    // Opens in the two steps the interface asks for: lookup fills the entry, and open is handed
    // that same entry. Lookup succeeds for a missing file, which is what lets a create go on. On
    // failure error holds the DOS code.
    std::unique_ptr<machine::OpenFile> open(const std::string& path, const OpenMode& mode,
                                            int& error) {
        EntryInfo at;
        error = volume->lookup(dos_parts(path), at).dos;
        std::unique_ptr<machine::OpenFile> f;
        if (error == 0) error = volume->open(dos_parts(path), at, mode, f).dos;
        return f;
    }

    tl5test::TempDir dir;
    std::string img;
    std::shared_ptr<machine::Volume> volume;
};

TEST_F(ImageVolume, LookupTellsWhatIsThere) {
    EntryInfo e;
    ASSERT_EQ(volume->lookup(dos_parts("tl5.mdm"), e), NO_ERROR);
    EXPECT_TRUE(e.exists);
    EXPECT_FALSE(e.is_dir);
    EXPECT_EQ(e.size, 12u);
    EXPECT_EQ(e.name, "TL5.MDM");
    EXPECT_TRUE(e.host.empty());
    EntryInfo again;
    ASSERT_EQ(volume->lookup(dos_parts("TL5.MDM"), again), NO_ERROR);
    // The key has to be the same for the same file however it was looked up.
    EXPECT_EQ(e.key, again.key);
    // A missing last name is no error, only exists == false, since the caller may be about to
    // create it. A missing directory before it is an error.
    ASSERT_EQ(volume->lookup(dos_parts("New.Txt"), e), NO_ERROR);
    EXPECT_FALSE(e.exists);
    EXPECT_EQ(volume->lookup(dos_parts("NODIR\\X"), e), ERROR_PATH_NOT_FOUND);
    ASSERT_EQ(volume->lookup({}, e), NO_ERROR);
    EXPECT_TRUE(e.root);
    EXPECT_TRUE(e.is_dir);
}

TEST_F(ImageVolume, OpenFilesKeepAPositionAndOutliveTheVolume) {
    int err = 0;
    OpenMode rw;
    rw.read = rw.write = true;
    auto f = open("TL5.MDM", rw, err);
    ASSERT_EQ(err, 0);
    std::uint64_t pos = 0;
    // Five back from the end of 12 bytes is 7, the start of "bytes". The six bytes written there
    // replace those five and add one, making 13.
    ASSERT_TRUE(f->seek(-5, machine::Whence::end, pos).ok());
    EXPECT_EQ(pos, 7u);
    std::size_t n = 0;
    ASSERT_TRUE(f->write("BYTES!", 6, n).ok());
    // The position is 13 after the write, so 20 back would fall before the start of the file and
    // must be refused.
    EXPECT_EQ(f->seek(-20, machine::Whence::current, pos).dos, ERROR_INVALID_PARAMETER);
    ASSERT_TRUE(f->seek(0, machine::Whence::start, pos).ok());
    char buf[32] = {};
    ASSERT_TRUE(f->read(buf, sizeof buf, n).ok());
    EXPECT_EQ(std::string(buf, n), "twelve BYTES!");
    machine::FileInfo info;
    ASSERT_TRUE(f->info(info).ok());
    EXPECT_EQ(info.size, 13u);
    // 13 bytes still take a whole cluster, which is 1024 bytes on this disk.
    EXPECT_EQ(info.allocated, 1024u);
    const machine::DosStamp stamp{(11 << 9) | (3 << 5) | 1, 12 << 11};
    ASSERT_TRUE(f->set_stamps({stamp, std::nullopt, std::nullopt}).ok());
    volume.reset(); // the file holds the image
    ASSERT_TRUE(f->close().ok());
    // The file is now the last holder of the image. It has to go before the checks below, as the
    // mount for writing needs the lock.
    f.reset();
    EXPECT_EQ(mtype(img, "TL5.MDM"), "twelve BYTES!");
    expect_clean(img);
    auto v = mount(img);
    ASSERT_NE(v, nullptr);
    machine::fat::FatNode node;
    ASSERT_EQ(v->lookup(parts("TL5.MDM"), node), NO_ERROR);
    // The stamp was set after the write, so closing must not put the clock's time over it.
    EXPECT_EQ(node.entry.stamp, stamp);
}

TEST_F(ImageVolume, AppendWritesAtTheEnd) {
    int err = 0;
    OpenMode mode;
    mode.write = mode.append = true;
    auto f = open("TL5.MDM", mode, err);
    ASSERT_EQ(err, 0);
    std::uint64_t pos = 0;
    // The seek is there to be ignored: an append file writes at its end wherever the position
    // stands.
    f->seek(0, machine::Whence::start, pos);
    std::size_t n = 0;
    ASSERT_TRUE(f->write("+", 1, n).ok());
    ASSERT_TRUE(f->close().ok());
    EXPECT_EQ(mtype(img, "TL5.MDM"), "twelve bytes+");
}

TEST_F(ImageVolume, AnInitialSizeWithoutRoomLeavesNothingBehind) {
    int err = 0;
    OpenMode mode;
    mode.write = mode.create = true;
    // Far more than a 720K disk can hold, so the open must fail and take back whatever it did on
    // the way.
    mode.initial_size = 10'000'000;
    const machine::VolumeSpace before = [&] {
        machine::VolumeSpace s;
        volume->space(s);
        return s;
    }();
    EXPECT_EQ(open("BIG.DAT", mode, err), nullptr);
    EXPECT_EQ(err, ERROR_DISK_FULL);
    // The failed open must leave no entry, and below, no cluster still marked as used.
    EntryInfo e;
    ASSERT_EQ(volume->lookup(dos_parts("BIG.DAT"), e), NO_ERROR);
    EXPECT_FALSE(e.exists);
    machine::VolumeSpace after;
    ASSERT_EQ(volume->space(after), NO_ERROR);
    EXPECT_EQ(after.free_units, before.free_units);
    // Only the data area counts as space: 720K less 14 sectors, or 7K, of boot sector, FATs and
    // root directory.
    EXPECT_EQ(after.units * after.sectors_per_unit * after.bytes_per_sector, 713u * 1024u);

    // A size that fits is allocated at once and reads as zeros, though nothing is ever written to
    // the file.
    mode.initial_size = 3000;
    auto f = open("SIZED.DAT", mode, err);
    ASSERT_EQ(err, 0);
    std::uint64_t size = 0;
    ASSERT_TRUE(f->size(size).ok());
    EXPECT_EQ(size, 3000u);
    f.reset(); // closes
    EXPECT_EQ(mtype(img, "SIZED.DAT"), std::string(3000, '\0'));
    expect_clean(img);
}

TEST_F(ImageVolume, ListIsSortedAndDirectoriesComeAndGo) {
    EntryInfo at;
    // make_dir takes the entry from a lookup of the same path, so each change below is preceded by
    // its own lookup.
    ASSERT_EQ(volume->lookup(dos_parts("ZED"), at), NO_ERROR);
    ASSERT_TRUE(volume->make_dir(dos_parts("ZED"), at).ok());
    ASSERT_EQ(volume->lookup(dos_parts("ABC"), at), NO_ERROR);
    ASSERT_TRUE(volume->make_dir(dos_parts("ABC"), at).ok());
    ASSERT_EQ(volume->lookup({}, at), NO_ERROR);
    std::vector<machine::DirEntry> list;
    ASSERT_TRUE(volume->list({}, at, list).ok());
    std::vector<std::string> names;
    for (const auto& e : list) names.push_back(e.name);
    // ZED was made before ABC, so this order can only come from sorting; the FAT layer's own list
    // keeps the order on disk.
    EXPECT_EQ(names, (std::vector<std::string>{"ABC", "TL5.MDM", "ZED"}));
    ASSERT_EQ(volume->lookup(dos_parts("ZED"), at), NO_ERROR);
    EXPECT_TRUE(volume->remove_dir(dos_parts("ZED"), at).ok());
    ASSERT_EQ(volume->lookup(dos_parts("TL5.MDM"), at), NO_ERROR);
    EXPECT_TRUE(volume->remove_file(dos_parts("TL5.MDM"), at).ok());
    // Dropping the volume ends the mount before fsck.fat judges the result.
    volume.reset();
    expect_clean(img);
}

TEST(ImageVolumeMount, UnusableImageGivesOneLine) {
    tl5test::TempDir dir;
    // The file has neither a usable boot sector nor a classic size. The failure comes back in the
    // result, with a null volume and the reason as text, not as an exception.
    const machine::MountResult mounted = machine::make_image_volume(
        machine::image_medium(dir.write("x.img", std::string(4096, 'x'))));
    EXPECT_EQ(mounted.volume, nullptr);
    EXPECT_FALSE(mounted.error.empty());
    EXPECT_EQ(mounted.error.find('\n'), std::string::npos);
}

} // namespace
