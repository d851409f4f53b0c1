// tl5pack and disk images: mkdist --images writes the set as FAT12 images
// that the real tools accept and that hold what the folders hold; ls and
// get read any image.
#include "support/fat_tools.hpp"
#include "support/temp_dir.hpp"
#include "tool_runner.hpp"

#include <gtest/gtest.h>
#include <regex>
#include <sys/stat.h>

namespace {

using tl5test::run_external;

// sectors is text because it is looked up in minfo's output as it stands.
struct Set {
    const char* name;
    int disks;
    const char* sectors; // minfo's "small size"
};

// How a case is named in test names and messages.
void PrintTo(const Set& c, std::ostream* os) {
    *os << c.name;
}

class ImageSet : public testing::TestWithParam<Set> {};

// Writes the same set twice, once as images and once as folders, and compares them file by file.
// The images are read with mtools and fsck, so a mistake that tl5pack made alike in writing and
// reading would still show.
TEST_P(ImageSet, ImagesHoldWhatTheFoldersHoldAndPassFsck) {
    const Set& set = GetParam();
    tl5test::TempDir dir;
    ASSERT_EQ(run_tl5pack({"mkdist", "--set", set.name, "--out", dir / "img", "--images"}).status,
              0);
    ASSERT_EQ(run_tl5pack({"mkdist", "--set", set.name, "--out", dir / "dirs"}).status, 0);
    for (int d = 1; d <= set.disks; ++d) {
        SCOPED_TRACE(d);
        const std::string img = dir / ("img/disk" + std::to_string(d) + ".img");
        const tl5test::ExternalRun fsck = tl5test::fsck_check(img);
        EXPECT_EQ(fsck.status, 0) << fsck.out;
        const std::string info = run_external({"minfo", "-i", img}).out;
        EXPECT_NE(info.find(std::string("small size: ") + set.sectors + " sectors"),
                  std::string::npos)
            << info;
        const std::string out = dir.mkdir("out" + std::to_string(d));
        // -s takes subdirectories along, -n keeps mcopy from asking questions, and -m carries the
        // file times over, without which the time check below would see the moment of copying.
        ASSERT_EQ(run_external({"mcopy", "-s", "-n", "-m", "-i", img, "::*", out}).status, 0);
        const std::string folder = "dirs/disk" + std::to_string(d);
        const std::vector<std::string> names = dir.list(folder);
        for (const std::string& n : names) {
            std::string upper; // FAT keeps the names in upper case
            for (const char c : n)
                upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            const std::string copy = "out" + std::to_string(d) + "/" + upper;
            EXPECT_EQ(dir.read(copy), dir.read(folder + "/" + n)) << n;
            struct stat a {
            }, b{};
            ::stat((dir / copy).c_str(), &a);
            ::stat((dir / (folder + "/" + n)).c_str(), &b);
            // Exact equality works because the distribution's time has even seconds, which FAT's
            // two-second steps hold without loss.
            EXPECT_EQ(a.st_mtime, b.st_mtime) << n; // the distribution's file time
        }
        // The loop goes from the folder's names to the image; the equal count shows that the image
        // holds nothing beyond them.
        EXPECT_EQ(dir.list("out" + std::to_string(d)).size(), names.size());
        // Readers of creation or access dates show the same day and time as
        // those of the last write.
        const auto listed = tl5test::listed_stamps(img);
        EXPECT_EQ(listed.size(), names.size());
        for (const auto& [path, stamps] : listed) {
            SCOPED_TRACE(path);
            // The creation stamp has hundredths, so a last write at 07:08:10 must be listed as
            // created at 07:08:10.00. FAT keeps a date but no time for the last access, which is
            // why midnight is expected with the first 10 characters, the date.
            EXPECT_EQ(stamps.created, stamps.modified + ".00");
            EXPECT_EQ(stamps.accessed, stamps.modified.substr(0, 10) + " 00:00:00");
        }
    }
}

// 720 sectors of 512 bytes make 360 KiB, 2400 make 1200 KiB.
INSTANTIATE_TEST_SUITE_P(Sets, ImageSet,
                         testing::Values(Set{"low", 4, "720"}, Set{"high", 2, "2400"}),
                         [](const testing::TestParamInfo<Set>& i) {
                             return std::string(i.param.name);
                         });

// The image is filled with mtools instead of mkdist, so ls and get are tried on a disk that
// tl5pack did not write.
class ImageTools : public testing::Test {
  protected:
    // Runs before each test of the fixture, on a new directory. The folder TL5 must exist before
    // ALPHA.TXT can be copied into it.
    void SetUp() override {
        img = dir / "disk.img";
        tl5test::make_fat_image(img, 720);
        ASSERT_EQ(run_external({"mmd", "-i", img, "::TL5"}).status, 0);
        tl5test::mcopy_to(img, dir.write("src/a", "alpha\r\n"), "TL5/ALPHA.TXT");
        tl5test::mcopy_to(img, dir.write("src/b", std::string(3000, 'b')), "BIG.BIN");
    }
    tl5test::TempDir dir;
    std::string img;
};

// Sizes and paths are known and matched exactly ("alpha" with CR LF is 7 bytes), but the folder's
// time is the moment of the test, so a pattern stands in for it.
TEST_F(ImageTools, LsListsTheWholeTree) {
    const tl5test::ToolRun r = run_tl5pack({"ls", img});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::regex_search(
        r.out, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d       <DIR>  TL5\\\n)")))
        << r.out;
    EXPECT_NE(r.out.find("           7  TL5\\ALPHA.TXT\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("        3000  BIG.BIN\n"), std::string::npos) << r.out;
}

TEST_F(ImageTools, GetCopiesAFileOutWithItsTime) {
    // The path is given in lower case with a forward slash and must still find TL5\ALPHA.TXT.
    ASSERT_EQ(run_tl5pack({"get", img, "tl5/alpha.txt", dir / "got"}).status, 0);
    EXPECT_EQ(dir.read("got"), "alpha\r\n");
    struct stat a {
    }, b{};
    ::stat((dir / "got").c_str(), &a);
    ::stat((dir / "src/a").c_str(), &b);
    // Halving removes the odd second that the image cannot hold: a source time ending in 13 comes
    // back as 12, and both give 6.
    EXPECT_EQ(a.st_mtime / 2, b.st_mtime / 2); // a FAT time keeps even seconds

    const tl5test::ToolRun missing = run_tl5pack({"get", img, "TL5\\NONE.TXT", dir / "none"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no such file"), std::string::npos) << missing.err;
    EXPECT_FALSE(dir.exists("none"));
    // TL5 exists but is a folder, which get does not copy.
    EXPECT_EQ(run_tl5pack({"get", img, "TL5", dir / "none"}).status, 1);
}

TEST_F(ImageTools, UnusableImageFailsWithOneLine) {
    const std::string bad = dir.write("bad.img", std::string(8192, 'x'));
    // The first element names its type because that is where the compiler takes the list's element
    // type from; bare braces alone would not give it one.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"ls", bad}, {"get", bad, "A", dir / "a"}}) {
        const tl5test::ToolRun r = run_tl5pack(args);
        EXPECT_EQ(r.status, 1);
        // Exactly one newline, so neither silence nor a second message passes.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

} // namespace
