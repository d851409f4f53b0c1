// Installations from the sample set kept in preservation formats, made by
// libdsk's dsktrans (ImageDisk, Teledisk) and by our test-only encoder of
// Teledisk's advanced compressed form: each installs exactly as the raw
// images do and stays as it was; tl5pack convert gives the raw sectors
// back; read-only, the disk is write-protected; a damaged file is refused
// at the start.
#include "support/child.hpp"
#include "support/fat_tools.hpp"
#include "support/host_run.hpp"
#include "support/td0_compress.hpp"
#include "support/tool_run.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;
using namespace tl5test;

namespace {

constexpr const char* KEYS = "Up Enter Up Enter Enter Enter Enter Enter Enter disk A:2 Enter";

void write_host(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The files of an installation: path, modification time and bytes (the
// time of ins_$$$, which the program writes when it runs, left out).
std::string installed(const std::string& dir) {
    std::vector<fs::path> paths;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) paths.push_back(e.path());
    std::sort(paths.begin(), paths.end());
    std::string out;
    for (const fs::path& p : paths) {
        struct stat st {};
        ::stat(p.c_str(), &st);
        const bool written_by_the_program = p.filename() == "ins_$$$";
        out += fs::relative(p, dir).string() + " " +
               (written_by_the_program ? "" : std::to_string(st.st_mtime)) + "\n" +
               tl5test::read_file_or_empty(p.string()) + "\n";
    }
    return out;
}

// The sample set as 1.2M raw images, and as each preserved format.
struct Images {
    TempDir dir;
    Images() {
        const auto made =
            run_tool("tl5pack", {"mkdist", "--set", "high", "--images", "--out", dir.path()});
        EXPECT_EQ(made.status, 0) << made.err;
        for (const char* n : {"1", "2"}) {
            const std::string raw = dir / ("disk" + std::string(n) + ".img");
            EXPECT_EQ(run_external({"dsktrans", "-otype", "imd", raw,
                                    dir / ("disk" + std::string(n) + ".imd")})
                          .status,
                      0);
            const std::string td0 = dir / ("disk" + std::string(n) + ".td0");
            EXPECT_EQ(run_external({"dsktrans", "-otype", "tele", raw, td0}).status, 0);
            const std::string plain = tl5test::read_file_or_empty(td0);
            const auto packed = td0_advanced(std::vector<std::uint8_t>(plain.begin(), plain.end()));
            write_host(dir / ("disk" + std::string(n) + ".td"),
                       std::string(packed.begin(), packed.end()));
        }
    }
    std::vector<std::string> disks(const std::string& suffix,
                                   const std::string& settings = "") const {
        return {"--disk", "A:=" + (dir / ("disk1" + suffix)) + settings, "--disk",
                "A:=" + (dir / ("disk2" + suffix)) + settings};
    }
};

RunResult install(const std::vector<std::string>& disks) {
    HostRun run;
    run.args = {"--os", "dos"};
    run.args.insert(run.args.end(), disks.begin(), disks.end());
    run.keys = KEYS;
    return run_host(run);
}

} // namespace

TEST(PreservedInstall, EachFormatInstallsAsTheRawImagesAndStaysAsItWas) {
    Images images;
    const std::string raw1 = tl5test::read_file_or_empty(images.dir / "disk1.img");
    const RunResult raw = install(images.disks(".img"));
    ASSERT_EQ(raw.status, 0) << raw.describe();
    const std::string expected = installed(raw.dir->path() + "/work/drive-c");
    ASSERT_NE(expected.find("TL5/tl5.mdm"), std::string::npos) << expected.substr(0, 300);
    struct Format {
        const char* suffix;
        const char* name;
    };
    for (const Format& f : {Format{".imd", "ImageDisk (IMD)"}, Format{".td0", "Teledisk (TD0)"},
                            Format{".td", "Teledisk (TD0, advanced compression)"}}) {
        SCOPED_TRACE(f.suffix);
        const std::string file = images.dir / ("disk2" + std::string(f.suffix));
        const std::string before = tl5test::read_file_or_empty(file);
        const RunResult r = install(images.disks(f.suffix));
        ASSERT_EQ(r.status, 0) << r.describe();
        EXPECT_TRUE(installed(r.dir->path() + "/work/drive-c") == expected);
        // One line for each disk, and the rewritten install.bat went nowhere lasting.
        EXPECT_NE(r.err.find("tl5ins: " + file + ": " + f.name +
                             " is never written: its changes last for this run only\n"),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find(" written to A:\\ (image " + file + ", changes discarded at the end)"),
                  std::string::npos)
            << r.err;
        EXPECT_TRUE(tl5test::read_file_or_empty(file) == before);
        // The raw sectors come back.
        const auto back =
            run_tool("tl5pack", {"convert", images.dir / ("disk1" + std::string(f.suffix)),
                                 images.dir / "back.img"});
        ASSERT_EQ(back.status, 0) << back.err;
        EXPECT_TRUE(tl5test::read_file_or_empty(images.dir / "back.img") == raw1);
    }
}

TEST(PreservedInstall, ReadOnlyItIsAWriteProtectedFloppy) {
    Images images;
    const RunResult r = install(images.disks(".imd", ",readonly"));
    // The hand-off cannot rewrite install.bat: the installer says so and ends early.
    EXPECT_EQ(r.status, 255) << r.describe();
    EXPECT_NE(r.out.find("Error 116:A:\\install.bat"), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find("never written"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" written to C:\\TL5 (host folder "), std::string::npos) << r.err;
}

TEST(PreservedInstall, ADamagedFileIsRefusedAtTheStart) {
    Images images;
    const std::string td0 = tl5test::read_file_or_empty(images.dir / "disk2.td0");
    write_host(images.dir / "cut.td0", td0.substr(0, td0.size() / 2));
    const std::string packed = tl5test::read_file_or_empty(images.dir / "disk2.td");
    write_host(images.dir / "cut.td", packed.substr(0, packed.size() / 2));
    for (const char* name : {"cut.td0", "cut.td"}) {
        SCOPED_TRACE(name);
        const RunResult r = install(
            {"--disk", "A:=" + (images.dir / "disk1.imd"), "--disk", "A:=" + (images.dir / name)});
        EXPECT_EQ(r.status, 64);
        EXPECT_NE(r.err.find("Teledisk file damaged: "), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(fs::exists(r.dir->path() + "/work/drive-c"));
    }
}
