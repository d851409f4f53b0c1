// Overlays of sectors over an image: the base is never written, a later
// mount sees the changes, another disk's overlay is refused, a record cut
// short by a kill is dropped, and a snapshot leaves nothing behind.
#include "fat_fixture.hpp"
#include "machine/fat/disk_source.hpp"
#include "machine/fat/sector_overlay.hpp"

#include <filesystem>
#include <sys/stat.h>

namespace {

using namespace fattest;
namespace fat = machine::fat;

// Opens base and hands its source to an overlay kept in the file overlay. Null means failure, with
// the reason in error, whichever of the two steps failed.
std::unique_ptr<fat::SectorOverlay> over(const std::string& base, const std::string& overlay,
                                         std::string& error, bool readonly = false) {
    fat::DiskSource d = fat::open_disk_source(base, false);
    if (!d.source) {
        error = d.error;
        return nullptr;
    }
    return fat::SectorOverlay::open(std::move(d.source), overlay, readonly, error);
}

std::unique_ptr<FatImage> mount_over(const std::string& base, const std::string& overlay) {
    std::string error;
    auto s = over(base, overlay, error);
    EXPECT_NE(s, nullptr) << error;
    // A missing overlay is never passed on to mount; the second expectation then fails too and the
    // caller gets null.
    auto v = s ? FatImage::mount(std::move(s), error) : nullptr;
    EXPECT_NE(v, nullptr) << error;
    return v;
}

// Creates or replaces a file. ASSERT needs a function that returns void, and a failure leaves only
// this helper, so the calling test goes on.
void write_file(FatImage& v, const std::string& dos, const std::string& text) {
    int file = 0;
    bool created = false;
    ASSERT_TRUE(
        v.open(parts(dos), {.write = true, .create = true, .truncate = true}, file, created).ok());
    std::size_t written = 0;
    ASSERT_TRUE(v.write(file, 0,
                        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                        written)
                    .ok());
    ASSERT_TRUE(v.close(file).ok());
}

TEST(SectorOverlay, TakesEveryWriteAndALaterMountSeesThem) {
    tl5test::TempDir dir;
    const std::string base = dir / "base.img";
    tl5test::make_fat_image(base, 1440);
    mcopy_to(base, dir.write("old.txt", "old"), "OLD.TXT");
    const std::string before = dir.read("base.img");
    const std::string overlay = dir / "changes";
    {
        // The end of this scope unmounts the volume and frees the overlay's lock; otherwise the
        // second mount below would be refused.
        auto v = mount_over(base, overlay);
        ASSERT_NE(v, nullptr);
        write_file(*v, "NEW.TXT", pattern(20000));
        write_file(*v, "OLD.TXT", "changed");
        ASSERT_TRUE(v->make_dir(parts("SUB")).ok());
        // One user at a time: the overlay is locked.
        std::string error;
        // The lock holds within one process too: a second opening fails while v is alive.
        EXPECT_EQ(over(base, overlay, error), nullptr);
        EXPECT_NE(error.find("in use by another process"), std::string::npos) << error;
    }
    EXPECT_TRUE(dir.read("base.img") == before);
    auto again = mount_over(base, overlay);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(read_all(*again, "NEW.TXT"), pattern(20000));
    EXPECT_EQ(read_all(*again, "OLD.TXT"), "changed");
    // The mount must let go of the overlay before it can be opened directly.
    again.reset();
    // A sector written again keeps its one record; a new one adds one.
    std::string error;
    auto s = over(base, overlay, error);
    ASSERT_NE(s, nullptr) << error;
    const auto size = std::filesystem::file_size(overlay);
    const std::vector<std::uint8_t> half(256, 0x5A);
    // Any sector listed as changed already has its record in the overlay.
    const std::uint64_t sector = s->changed().front();
    // Covers bytes 100 to 355 of the sector, so the overlay has to merge a partial write into the
    // sector's stored content.
    ASSERT_TRUE(s->write(sector * 512 + 100, half));
    EXPECT_EQ(std::filesystem::file_size(overlay), size);
    // Sector 2000 lies inside the 2880 of a 1440K disk and beyond what the small files above
    // filled, so it has no record yet.
    ASSERT_TRUE(s->write(2000 * 512 + 100, half));
    // A record is 8 bytes followed by the 512 of its sector, 520 in all, even though only 256 were
    // written.
    EXPECT_EQ(std::filesystem::file_size(overlay), size + 8 + 512);
    std::vector<std::uint8_t> back(512);
    ASSERT_TRUE(s->read(2000 * 512, back));
    // Bytes 99 and 100 stand on either side of the write's start: the first must come from the
    // base, the second from the overlay.
    EXPECT_EQ(back[99], 0); // the rest of the sector is the base's
    EXPECT_EQ(back[100], 0x5A);
    s.reset();
    EXPECT_TRUE(dir.read("base.img") == before);
}

TEST(SectorOverlay, AnotherDisksOverlayIsRefusedInOneLine) {
    tl5test::TempDir dir;
    const std::string a = dir / "a.img", b = dir / "b.img";
    tl5test::make_fat_image(a, 1440);
    tl5test::make_fat_image(b, 1440); // another serial number
    const std::string overlay = dir / "a.changes";
    {
        auto v = mount_over(a, overlay);
        ASSERT_NE(v, nullptr);
        // The overlay now holds changes that make sense only over disk a.
        write_file(*v, "X.TXT", "x");
    }
    std::string error;
    EXPECT_EQ(over(b, overlay, error), nullptr);
    EXPECT_NE(error.find("belongs to another disk"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    // Nor is a file that is no overlay at all taken for one, or one that is missing read-only.
    EXPECT_EQ(over(a, dir.write("text", std::string(600, 't')), error), nullptr);
    EXPECT_NE(error.find("is not an overlay"), std::string::npos) << error;
    // Opened read-only, a missing overlay is an error and must not be created, as the next line
    // checks.
    EXPECT_EQ(over(a, dir / "missing", error, true), nullptr);
    EXPECT_FALSE(dir.exists("missing"));
}

TEST(SectorOverlay, ARecordCutShortByAKillIsDropped) {
    tl5test::TempDir dir;
    const std::string base = dir / "base.img";
    tl5test::make_fat_image(base, 1440);
    const std::string overlay = dir / "changes";
    {
        auto v = mount_over(base, overlay);
        ASSERT_NE(v, nullptr);
        write_file(*v, "KEEP.TXT", "kept");
    }
    const auto whole = std::filesystem::file_size(overlay);
    // The 100 bytes added are less than the 520 of a full record, as when a write was stopped
    // midway.
    std::filesystem::resize_file(overlay, whole + 100); // half a record
    {
        auto v = mount_over(base, overlay);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(read_all(*v, "KEEP.TXT"), "kept");
        // New records must start where the last whole one ended. If they followed the fragment,
        // the next mount would read them out of step and MORE.TXT would be lost.
        write_file(*v, "MORE.TXT", "more");
    }
    auto v = mount_over(base, overlay);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(read_all(*v, "MORE.TXT"), "more");
    // The files exist only in the overlay, so the base alone must still pass as a sound volume.
    EXPECT_EQ(tl5test::fsck_check(base).status, 0);
}

TEST(SectorOverlay, ASnapshotLeavesNothingBehind) {
    // The base and the temporary folder are kept apart, so a file left in either can be told from
    // the other.
    tl5test::TempDir dir, temp;
    const std::string base = dir / "base.img";
    tl5test::make_fat_image(base, 1440);
    const std::string before = dir.read("base.img");
    ::setenv("TMPDIR", temp.path().c_str(), 1);
    {
        fat::DiskSource d = fat::open_disk_source(base, false);
        std::string error;
        // A snapshot is given no overlay path; its changes last only as long as the object.
        auto s = fat::SectorOverlay::snapshot(std::move(d.source), error);
        ASSERT_NE(s, nullptr) << error;
        auto v = FatImage::mount(std::move(s), error);
        ASSERT_NE(v, nullptr) << error;
        write_file(*v, "RUN.TXT", pattern(3000));
        EXPECT_EQ(read_all(*v, "RUN.TXT"), pattern(3000));
        // Checked while the snapshot is in use and has taken writes, so even a kill at this point
        // would leave no file behind.
        EXPECT_TRUE(temp.list().empty()); // a file with no name
    }
    ::unsetenv("TMPDIR");
    EXPECT_TRUE(dir.read("base.img") == before);
    // Nothing was put beside the base either.
    EXPECT_EQ(dir.list(), std::vector<std::string>{"base.img"});
}

} // namespace
