// Damaged images as small fixtures: each damage gives the DOS error of the
// access that meets it, never a crash, a hang or a write through it, and
// the rest of the volume stays usable.
#include "fat_fixture.hpp"

namespace {

using namespace fattest;

// A 360K image (two-sector clusters, FAT12) holding A.BIN (three clusters),
// B.BIN (two), and DIR with C.TXT.
class DamagedImage : public testing::Test {
  protected:
    void SetUp() override {
        img = dir / "disk.img";
        tl5test::make_fat_image(img, 360);
        mcopy_to(img, dir.write("a", pattern(2500, 1)), "A.BIN");
        mcopy_to(img, dir.write("b", pattern(1500, 2)), "B.BIN");
        ASSERT_EQ(tl5test::run_external({"mmd", "-i", img, "::DIR"}).status, 0);
        mcopy_to(img, dir.write("c", "cee"), "DIR/C.TXT");
        auto v = mount(img);
        ASSERT_NE(v, nullptr);
        layout = v->layout();
        a = first_cluster(*v, "A.BIN");
        b = first_cluster(*v, "B.BIN");
        d = first_cluster(*v, "DIR");
    }

    static std::uint32_t first_cluster(FatImage& v, const std::string& name) {
        machine::fat::FatNode n;
        EXPECT_EQ(v.lookup(parts(name), n), NO_ERROR);
        return n.entry.first_cluster;
    }

    // Sets a FAT12 entry in both copies.
    void set_fat(std::uint32_t c, std::uint32_t value) {
        for (std::uint32_t copy = 0; copy < layout.fat_count; ++copy) {
            const std::uint64_t at = layout.fat_offset(copy) + c * 3 / 2;
            std::string bytes = file_bytes(img).substr(at, 2);
            std::uint32_t pair =
                static_cast<std::uint8_t>(bytes[0]) | (static_cast<std::uint8_t>(bytes[1]) << 8);
            pair = (c & 1) != 0 ? (pair & 0x000F) | (value << 4) : (pair & 0xF000) | value;
            put_bytes(img, at,
                      {static_cast<std::uint8_t>(pair), static_cast<std::uint8_t>(pair >> 8)});
        }
    }

    // The rest of the volume still reads and takes a new file, the damaged
    // file can be neither rewritten nor deleted (its clusters may be
    // another file's), and its clusters are left as they were.
    void expect_rest_usable(const std::string& damaged) {
        const std::string data_before = file_bytes(img).substr(layout.cluster_offset(2));
        auto v = mount(img);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(read_all(*v, "DIR\\C.TXT"), "cee");
        EXPECT_EQ(write_all(*v, "NEW.BIN", pattern(3000, 9)), NO_ERROR);
        EXPECT_EQ(read_all(*v, "NEW.BIN"), pattern(3000, 9));
        int file = 0;
        bool created = false;
        machine::fat::FatOpen how;
        how.write = how.truncate = true;
        EXPECT_EQ(v->open(parts(damaged), how, file, created), ERROR_GEN_FAILURE);
        EXPECT_EQ(v->remove_file(parts(damaged)), ERROR_GEN_FAILURE);
        v.reset();
        // Only the new file's clusters changed in the data area.
        const std::string data_after = file_bytes(img).substr(layout.cluster_offset(2));
        std::size_t changed = 0;
        for (std::size_t i = 0; i < data_before.size(); ++i)
            changed += data_before[i] != data_after[i];
        EXPECT_LE(changed, 3000u);
    }

    tl5test::TempDir dir;
    std::string img;
    machine::fat::FatLayout layout;
    std::uint32_t a = 0, b = 0, d = 0;
};

TEST_F(DamagedImage, ALoopInAChain) {
    set_fat(a + 2, a); // the last cluster points back to the first
    auto v = mount(img);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(read_all(*v, "A.BIN"), "error 31");
    EXPECT_EQ(read_all(*v, "B.BIN"), pattern(1500, 2));
    v.reset();
    expect_rest_usable("A.BIN");
}

TEST_F(DamagedImage, AChainLeavingTheVolume) {
    set_fat(a + 1, 0xF00); // beyond the last cluster
    auto v = mount(img);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(read_all(*v, "A.BIN"), "error 31");
    v.reset();
    expect_rest_usable("A.BIN");
}

TEST_F(DamagedImage, AFreeClusterInsideAChain) {
    set_fat(a + 1, 0);
    auto v = mount(img);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(read_all(*v, "A.BIN"), "error 31");
    // The cluster that looks free is not given to a new file.
    EXPECT_EQ(write_all(*v, "NEW.BIN", pattern(1024 * 3)), NO_ERROR);
    v.reset();
    expect_rest_usable("A.BIN");
}

TEST_F(DamagedImage, CrossLinkedFiles) {
    set_fat(a, b); // A's chain runs into B's
    auto v = mount(img);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(read_all(*v, "A.BIN"), "error 31");
    EXPECT_EQ(read_all(*v, "B.BIN"), "error 31");
    EXPECT_EQ(write_all(*v, "B.BIN", "through the damage"), ERROR_GEN_FAILURE);
    v.reset();
    expect_rest_usable("B.BIN");
}

TEST_F(DamagedImage, ASizeBeyondItsChain) {
    put_bytes(img, layout.root_offset() + 28, {0x00, 0x00, 0x01, 0x00}); // A.BIN: 64K
    auto v = mount(img);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(read_all(*v, "A.BIN"), "error 31");
    EXPECT_EQ(write_all(*v, "A.BIN", "x"), ERROR_GEN_FAILURE);
    // Its own chain is sound: deleting it frees only its clusters.
    EXPECT_EQ(v->remove_file(parts("A.BIN")), NO_ERROR);
    EXPECT_EQ(read_all(*v, "B.BIN"), pattern(1500, 2));
}

TEST_F(DamagedImage, ADirectoryThatNeverEnds) {
    // DIR's one cluster points to itself and holds no end mark.
    set_fat(d, d);
    const std::uint64_t at = layout.cluster_offset(d);
    std::vector<std::uint8_t> filler;
    for (std::size_t slot = 3; slot < layout.cluster_bytes() / 32; ++slot) {
        std::vector<std::uint8_t> entry(32, 0);
        const std::string name = "X" + std::to_string(slot);
        std::copy(name.begin(), name.end(), entry.begin());
        std::fill(entry.begin() + static_cast<long>(name.size()), entry.begin() + 11, ' ');
        filler.insert(filler.end(), entry.begin(), entry.end());
    }
    put_bytes(img, at + 3 * 32, filler);
    auto v = mount(img);
    ASSERT_NE(v, nullptr);
    std::vector<machine::fat::FatNode> list;
    EXPECT_EQ(v->list(parts("DIR"), list), ERROR_GEN_FAILURE);
    EXPECT_EQ(read_all(*v, "DIR\\C.TXT"), "error 31");
    EXPECT_EQ(write_all(*v, "DIR\\NEW.TXT", "x"), ERROR_GEN_FAILURE);
    EXPECT_EQ(v->make_dir(parts("DIR\\SUB")), ERROR_GEN_FAILURE);
    EXPECT_EQ(read_all(*v, "A.BIN"), pattern(2500, 1));
}

TEST_F(DamagedImage, ADirectoryThatContainsItsParent) {
    // DIR\LOOP names the root's DIR again: the tree is not walked forever.
    std::vector<std::uint8_t> entry(32, ' ');
    entry[11] = machine::fat::attr::directory;
    std::fill(entry.begin() + 12, entry.end(), 0);
    const std::string name = "LOOP";
    std::copy(name.begin(), name.end(), entry.begin());
    entry[26] = static_cast<std::uint8_t>(d);
    entry[27] = static_cast<std::uint8_t>(d >> 8);
    put_bytes(img, layout.cluster_offset(d) + 3 * 32, entry);
    auto v = mount(img);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(read_all(*v, "DIR\\LOOP\\C.TXT"), "error 31");
    EXPECT_EQ(read_all(*v, "A.BIN"), pattern(2500, 1));
}

} // namespace
