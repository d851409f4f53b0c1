// The drives make their media durable when a disk leaves its drive and at
// the end of a run, and tell which media may have lost what was written.
#include "machine/drives/drives.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>

using namespace machine;

namespace {

// A medium that counts its syncs, fails them when told, and is where a test
// says it is.
class CountingVolume final : public Volume {
  public:
    FsResult lookup(const DosParts&, EntryInfo& out) override {
        out = EntryInfo{};
        out.exists = out.is_dir = out.root = true;
        return {};
    }
    FsResult open(const DosParts&, const EntryInfo&, const OpenMode&,
                  std::unique_ptr<OpenFile>&) override {
        return ERROR_ACCESS_DENIED;
    }
    FsResult make_dir(const DosParts&, const EntryInfo&) override { return ERROR_ACCESS_DENIED; }
    FsResult remove_dir(const DosParts&, const EntryInfo&) override { return ERROR_ACCESS_DENIED; }
    FsResult remove_file(const DosParts&, const EntryInfo&) override { return ERROR_ACCESS_DENIED; }
    FsResult list(const DosParts&, const EntryInfo&, std::vector<DirEntry>& out) override {
        out.clear();
        return {};
    }
    FsResult space(VolumeSpace& out) override {
        out = VolumeSpace{};
        return {};
    }
    std::uint64_t cluster_bytes() const override { return 512; }
    bool read_only() const override { return false; }
    void rescan() override {}
    FsResult sync() override {
        ++syncs;
        return fail_sync ? FsResult{ERROR_GEN_FAILURE} : FsResult{};
    }
    MediumPlace place() const override { return where; }

    int syncs = 0;
    bool fail_sync = false;
    MediumPlace where = MediumPlace::kept;
};

TEST(DriveMedia, SyncedWhenTakenOutAndAtTheEndAndLossesNamed) {
    MachineConfig cfg;
    cfg.drives.push_back(
        removable_drive('A', {image_medium("/x/a1.img"), image_medium("/x/a2.img")}));
    cfg.drives.push_back(fixed_drive('C', "/x/drive-c"));
    auto a1 = std::make_shared<CountingVolume>(), a2 = std::make_shared<CountingVolume>(),
         c = std::make_shared<CountingVolume>();
    Drives drives(cfg, Media{{{'A', 0}, a1}, {{'A', 1}, a2}, {{'C', -1}, c}});

    a1->fail_sync = true;
    drives.insert('A', 1); // disk 1 leaves the drive
    EXPECT_EQ(a1->syncs, 1);
    EXPECT_EQ(a2->syncs, 0);
    a1->fail_sync = false; // a later sync that works does not undo the failed one
    drives.insert('A', 1); // the disk already in: nothing leaves
    drives.insert('A', -1);
    EXPECT_EQ(a2->syncs, 1);
    EXPECT_EQ(c->syncs, 0);

    c->where = MediumPlace::replaced;
    const std::vector<LostMedium> lost = drives.finish_media();
    EXPECT_EQ(a1->syncs, 2);
    EXPECT_EQ(a2->syncs, 2);
    EXPECT_EQ(c->syncs, 1);
    ASSERT_EQ(lost.size(), 2u);
    EXPECT_EQ(lost[0].path, "/x/a1.img");
    EXPECT_TRUE(lost[0].image);
    EXPECT_EQ(lost[0].place, MediumPlace::kept);
    EXPECT_EQ(lost[1].path, "/x/drive-c");
    EXPECT_FALSE(lost[1].image);
    EXPECT_EQ(lost[1].place, MediumPlace::replaced);
}

TEST(DriveMedia, PlaceOfAPathAgainstTheFileFoundThere) {
    tl5test::TempDir dir;
    const std::string path = dir.write("disk.img", "x");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(place_of(path, st.st_dev, st.st_ino), MediumPlace::kept);
    EXPECT_EQ(place_of(path + "/inside", st.st_dev, st.st_ino), MediumPlace::removed);
    ASSERT_EQ(std::rename(dir.write("other.img", "y").c_str(), path.c_str()), 0);
    EXPECT_EQ(place_of(path, st.st_dev, st.st_ino), MediumPlace::replaced);
    ASSERT_EQ(std::remove(path.c_str()), 0);
    EXPECT_EQ(place_of(path, st.st_dev, st.st_ino), MediumPlace::removed);
}

} // namespace
