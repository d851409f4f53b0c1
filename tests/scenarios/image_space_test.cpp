// The capacity test at start-up and the disk space check take an image's
// own figures, as fsck.fat, minfo and mdir give them, not the size of the
// image file.
#include "support/fat_tools.hpp"
#include "support/host_run.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>

namespace fs = std::filesystem;
using namespace tl5test;

namespace {

const std::string LOW_DISK1 = TL5_BUILD_DIR "/dist/low/disk1";
constexpr long long LOW_CAPACITY_LIMIT = 400000;
constexpr long long DOS_BYTES = 793520; // the core files and the DOS program

long long figure(const std::string& text, const std::string& pattern) {
    std::smatch m;
    return std::regex_search(text, m, std::regex(pattern)) ? std::stoll(m[1]) : -1;
}

// Total bytes of the data area: fsck.fat's cluster count times minfo's
// cluster size.
long long capacity(const std::string& image) {
    const long long clusters = figure(fsck_check(image).out, R"(files, \d+/(\d+) clusters)");
    const std::string info = run_external({"minfo", "-i", image}).out;
    return clusters * figure(info, R"(cluster size: (\d+) sectors)") *
           figure(info, R"(sector size: (\d+) bytes)");
}

struct Floppy {
    const char* what;
    unsigned kilobytes;
    std::vector<std::string> options;
    bool low; // the low-capacity set is taken
    const char* shows;
};

// How a case is named in test names and messages.
void PrintTo(const Floppy& c, std::ostream* os) {
    *os << c.what;
}

class CapacityOfAnImage : public testing::TestWithParam<Floppy> {};

// Both images are files of more than 400,000 bytes holding disk 1 of the
// low-capacity set; only the one whose volume holds at most that many is
// taken for the low-capacity set, which asks for disk 2 next. The other is
// taken for the high-capacity set, whose disk 1 would hold tl5dos.bin.
TEST_P(CapacityOfAnImage, DecidesTheDiskSet) {
    const Floppy& f = GetParam();
    TempDir dir;
    const std::string image = dir / "disk1.img";
    make_fat_image(image, f.kilobytes, f.options);
    for (const auto& e : fs::directory_iterator(LOW_DISK1))
        mcopy_to(image, e.path().string(), "::" + e.path().filename().string());
    ASSERT_GT(static_cast<long long>(fs::file_size(image)), LOW_CAPACITY_LIMIT);
    ASSERT_EQ(capacity(image) <= LOW_CAPACITY_LIMIT, f.low) << capacity(image);

    const RunResult r = run_host({"--os", "dos", "--disk", "A:=" + image},
                                 "Enter Enter Enter Enter Enter 'COM2' Enter Enter");
    const bool shown = std::any_of(r.screens.begin(), r.screens.end(),
                                   [&](const ScreenShot& s) { return s.contains(f.shows); });
    EXPECT_TRUE(shown) << r.describe();
    EXPECT_EQ(fsck_check(image).status, 0);
}

INSTANTIATE_TEST_SUITE_P(Volumes, CapacityOfAnImage,
                         testing::Values(Floppy{.what = "Low",
                                                .kilobytes = 400,
                                                .options = {},
                                                .low = true,
                                                .shows = "Program Disk #2 into drive A:"},
                                         Floppy{.what = "High",
                                                .kilobytes = 420,
                                                .options = {"-s", "1"},
                                                .low = false,
                                                .shows = "Error 102:A:tl5dos.bin"}),
                         [](const testing::TestParamInfo<Floppy>& i) {
                             return std::string(i.param.what);
                         });

// A FAT16 hard disk of 2 KB clusters, nearly full: the destination is short
// by exactly what its free clusters, as mdir counts them, lack.
TEST(SpaceOnAnImage, HardDiskShortfallIsMdirsFreeSpace) {
    TempDir dir;
    const std::string c = dir / "c.img";
    make_fat_image(c, 16384, {"-F", "16", "-s", "4"});
    const long long empty = mdir_free(c);
    ASSERT_GT(empty, DOS_BYTES);
    mcopy_to(c, dir.write("big.dat", std::string(empty - DOS_BYTES + 12345, 'x')), "BIG.DAT");
    // The check comes after C:\TL5 is made, which takes a cluster here.
    ASSERT_EQ(run_external({"mmd", "-i", c, "::TL5"}).status, 0);
    const long long free = mdir_free(c);
    ASSERT_EQ(run_external({"mrd", "-i", c, "::TL5"}).status, 0);
    ASSERT_LT(free, DOS_BYTES);

    const RunResult r = run_host({"--os", "dos", "--drive", "C:=" + c}, "Enter Enter Enter");
    EXPECT_EQ(r.status, 255) << r.describe();
    EXPECT_NE(r.out.find("Approximately " + std::to_string(DOS_BYTES - free) + " bytes short"),
              std::string::npos)
        << r.out;
    EXPECT_NE(run_external({"mdir", "-i", c, "::TL5"}).status, 0) << "the empty C:\\TL5 goes";
    EXPECT_EQ(fsck_check(c).status, 0);
}

} // namespace
