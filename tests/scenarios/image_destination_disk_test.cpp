// The destination on the source drive with images: a blank destination image
// made by mkfs.fat takes turns in A: with the distribution image that
// tl5pack wrote, and the tools we did not write judge both afterwards.
#include "support/child.hpp"
#include "support/fat_tools.hpp"
#include "support/host_run.hpp"
#include "support/tool_run.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

using namespace tl5test;

namespace {

constexpr int HAYES_2400 = 19;
// The core files and those of the DOS program, all on disk 1 of the set.
constexpr std::size_t DOS_FILES = 24;
const std::string PAYLOAD = TL5_BUILD_DIR "/dist/high/payload/";

// The DOS version alone, onto A:\TL5; a Hayes Smartmodem 2400 on COM2.
std::string dialog_keys() {
    std::string k = "Enter Enter 'a:\\tl5' Enter";
    for (int i = 0; i < HAYES_2400; ++i) k += " Down";
    return k + " Enter Enter End Backspace '2' Enter Enter";
}

// The names of the files the install log says were written below A:\TL5.
std::set<std::string> logged_files(const std::string& log) {
    std::set<std::string> out;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        const auto j = nlohmann::json::parse(line);
        if (j.at("event") != "file") continue;
        const std::string dos = j.at("dos");
        if (dos.rfind("A:\\TL5\\", 0) == 0) out.insert(dos.substr(7));
    }
    return out;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

struct Images {
    std::string source, dest;
};

// Disk 1 of the bundled high-capacity set as a 1.2M image, and a blank 1.2M
// destination image.
Images make_images(const TempDir& dir) {
    const ToolRun made =
        run_tool("tl5pack", {"mkdist", "--set", "high", "--out", dir / "set", "--images"});
    if (made.status != 0) throw std::runtime_error("tl5pack mkdist --images: " + made.err);
    Images i{dir / "set/disk1.img", dir / "dest.img"};
    make_fat_image(i.dest, 1200);
    return i;
}

TEST(ImageDestinationDisk, TakesTurnsWithTheSourceImageAndReadsBackWhole) {
    TempDir dir;
    const Images img = make_images(dir);
    HostRun run;
    run.args = {
        "--os",           "dos",           "--disk", "A:=" + img.source, "--disk",
        "A:=" + img.dest, "--free-memory", "100000", "--install-log",    dir / "install.jsonl"};
    // A small pool makes seven cycles. The source image is refused at the
    // first destination prompt (it carries the markers) and at a later one
    // (it carries the other system's batch file).
    run.keys = dialog_keys() + " Enter";
    for (int i = 0; i < 6; ++i)
        run.keys += std::string(i == 3 ? " Enter" : "") + " disk A:2 Enter disk A:1 Enter";
    run.keys += " disk A:2 Enter";
    const RunResult r = run_host(run);
    ASSERT_EQ(r.status, 0) << r.describe();
    int prompts = 0;
    for (const auto& wait : r.key_waits()) prompts += wait->contains("formatted destination disk");
    EXPECT_EQ(prompts, 9);

    for (const std::string& image : {img.source, img.dest}) {
        const ExternalRun fsck = fsck_check(image);
        EXPECT_EQ(fsck.status, 0) << image << "\n" << fsck.out;
    }
    const std::set<std::string> files = logged_files(dir / "install.jsonl");
    EXPECT_EQ(files.size(), DOS_FILES + 1) << "and INS_$$$";
    const std::string stamp = mdir_stamp(img.source, "tl5.mdm");
    ASSERT_EQ(stamp.find("(no stamp"), std::string::npos) << stamp;
    for (const std::string& name : files) {
        if (name == "INS_$$$") continue;
        SCOPED_TRACE(name);
        EXPECT_TRUE(mcopy_from(img.dest, "TL5/" + name, dir / "read-back") ==
                    tl5test::read_file_or_empty(PAYLOAD + lower(name)));
        EXPECT_EQ(mdir_stamp(img.dest, "TL5/" + name), stamp);
    }
    EXPECT_EQ(mtype(img.dest, "TL5/INS_$$$").substr(0, 6), "COM2\r\n");
    // The batch file started the installed program in A:\TL5 on the image.
    EXPECT_NE(r.out.find("Set up            2400 baud"), std::string::npos) << r.out;
    // The batch file was rewritten on the destination disk only.
    EXPECT_NE(mtype(img.dest, "install.bat").find("\r\ntl5dos \"setport COM2\"\r\n"),
              std::string::npos);
    EXPECT_FALSE(mcopy_from(img.dest, "install.cmd", dir / "read-back"));
    EXPECT_EQ(mtype(img.source, "install.bat"),
              tl5test::read_file_or_empty(PAYLOAD + "install.BAT"));
    EXPECT_NE(r.err.find(" files, 793382 bytes written to A:\\TL5 (image " + img.dest + ")\n"),
              std::string::npos)
        << r.err;
}

// The first destination disk is checked for space with its own figures: a
// disk that mdir finds too full is short by exactly the difference.
TEST(ImageDestinationDisk, SpaceIsCheckedOnTheFirstDestinationDisk) {
    TempDir dir;
    const Images img = make_images(dir);
    mcopy_to(img.dest, dir.write("big.dat", std::string(500000, 'x')), "BIG.DAT");
    const long long free = mdir_free(img.dest);
    ASSERT_GT(free, 0);
    HostRun run;
    run.args = {"--os", "dos", "--disk", "A:=" + img.source, "--disk", "A:=" + img.dest};
    run.keys = dialog_keys() + " disk A:2 Enter";
    const RunResult r = run_host(run);
    EXPECT_EQ(r.status, 255) << r.describe(); // ended early
    constexpr long long DOS_BYTES = 793520;   // the core files and the DOS program
    EXPECT_NE(r.out.find("Approximately " + std::to_string(DOS_BYTES - free) + " bytes short"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(fsck_check(img.dest).status, 0);
}

} // namespace
