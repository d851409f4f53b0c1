// Whole headless runs of tl5ins: under DOS from A:\install.bat through the
// command processor to the installed program, under OS/2 through DosExecPgm.
#include "support/host_run.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

// Versions, optional files and destination as offered; the modem `downs`
// rows below the first; tone dialing; COM2 typed over COM1; scheme A.
std::string keys_for_modem(int downs) {
    std::string k = "Enter Enter Enter";
    for (int i = 0; i < downs; ++i) k += " Down";
    return k + " Enter Enter End Backspace '2' Enter Enter";
}
std::string host_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

constexpr int HAYES_1200 = 18; // asks for the modem notice
constexpr int HAYES_2400 = 19;

const char SETTINGS_2400[] = "COM2\r\n0\r\nHayes Smartmodem 2400\r\n2400\r\nT\r\nF\r\n"
                             "14,11,15,5,0,11,14,0,11,14,7\r\n";

TEST(WholeRun, DosBatchFileRunsTheInstalledProgramInTheTarget) {
    const auto r = tl5test::run_host({}, keys_for_modem(HAYES_2400));
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(r.dir->read("work/drive-c/TL5/ins_$$$"), SETTINGS_2400);
    // The stand-in read ins_$$$ from its current folder, so it ran in C:\TL5.
    EXPECT_NE(
        r.out.find("Set up            2400 baud, tone dialing, for the Hayes Smartmodem 2400"),
        std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Colours           14,11,15,5,0,11,14,0,11,14,7"), std::string::npos);
    const std::string batch = r.dir->read("disks/disk1/install.BAT");
    EXPECT_NE(batch.find("\r\ntl5dos \"setport COM2\"\r\n"), std::string::npos);
    EXPECT_EQ(r.out.find("Bad command"), std::string::npos) << r.out;
}

TEST(WholeRun, DosBatchFileShowsAndDeletesTheModemNotice) {
    const auto r = tl5test::run_host({}, keys_for_modem(HAYES_1200));
    ASSERT_EQ(r.status, 0) << r.describe();
    const std::size_t program = r.out.find("Set up            1200 baud");
    const std::size_t notice = r.out.find("for specific information on your Hayes Smartmodem 1200");
    ASSERT_NE(program, std::string::npos) << r.out;
    ASSERT_NE(notice, std::string::npos) << r.out;
    EXPECT_LT(program, notice);
    EXPECT_FALSE(r.dir->exists("work/drive-c/TL5/tl5mdm.msg"));
}

TEST(WholeRun, DosFloppyTargetTakesTurnsAndEndsOnTheDestinationDisk) {
    // A small pool makes seven cycles: each writing phase asks for the
    // destination disk (disk 2), each later reading phase for disk 1.
    auto dir = std::make_shared<tl5test::TempDir>();
    dir->copy_tree(TL5_BUILD_DIR "/dist/high/disk1", "disks/disk1");
    dir->mkdir("disks/dest");
    tl5test::HostRun run;
    run.dir = dir;
    run.args = {"--disk",        "A:=" + (*dir / "disks/disk1") + ",format=1.2M",
                "--disk",        "A:=" + (*dir / "disks/dest") + ",format=1.2M",
                "--free-memory", "100000"};
    run.keys = "Enter Enter 'a:\\tl5' Enter";
    for (int i = 0; i < HAYES_1200; ++i) run.keys += " Down";
    run.keys += " Enter Enter End Backspace '2' Enter Enter";
    // Enter on the empty drive at one destination prompt only asks again.
    for (int i = 0; i < 6; ++i)
        run.keys +=
            std::string(i == 3 ? " disk A:none Enter" : "") + " disk A:2 Enter disk A:1 Enter";
    run.keys += " disk A:2 Enter";
    const auto r = tl5test::run_host(run);
    ASSERT_EQ(r.status, 0) << r.describe();
    const std::string payload = TL5_BUILD_DIR "/dist/high/payload/";
    for (const char* name : {"tl5dos.exe", "tl5.ovl", "sk5dos.exe", "tl5.cfg"})
        EXPECT_EQ(dir->read(std::string("disks/dest/TL5/") + name), host_file(payload + name))
            << name;
    EXPECT_FALSE(dir->exists("disks/dest/install.CMD"));
    // The batch file was rewritten on the destination disk, the program ran in
    // A:\TL5, and the notice was shown there and deleted.
    EXPECT_NE(dir->read("disks/dest/install.BAT").find("\r\ntl5dos \"setport COM2\"\r\n"),
              std::string::npos);
    const std::size_t program = r.out.find("Set up            1200 baud");
    const std::size_t notice = r.out.find("for specific information on your Hayes Smartmodem 1200");
    ASSERT_NE(program, std::string::npos) << r.out;
    EXPECT_LT(program, notice) << r.out;
    EXPECT_FALSE(dir->exists("disks/dest/TL5/tl5mdm.msg"));
    EXPECT_EQ(dir->read("disks/dest/TL5/ins_$$$").substr(0, 6), "COM2\r\n");
}

TEST(WholeRun, Os2StartsTheInstalledProgramDirectly) {
    const auto r =
        tl5test::run_host({"--os", "os2"}, keys_for_modem(HAYES_2400) + " disk A:2 Enter");
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(r.dir->read("work/drive-c/TL5/ins_$$$"), SETTINGS_2400);
    EXPECT_NE(r.out.find("Set up            2400 baud"), std::string::npos) << r.out;
    const std::string batch = r.dir->read("disks/disk1/install.BAT");
    EXPECT_EQ(batch.find("tl5dos"), std::string::npos) << "OS/2 leaves the batch file alone";
}

} // namespace
