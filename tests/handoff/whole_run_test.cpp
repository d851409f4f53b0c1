// Whole headless runs of tl5ins: under DOS from A:\install.bat through the
// command processor to the installed program, under OS/2 through DosExecPgm.
#include "support/host_run.hpp"

#include <gtest/gtest.h>
#include <string>

namespace {

// Versions, optional files and destination as offered; the modem `downs`
// rows below the first; tone dialing; COM2 typed over COM1; scheme A.
std::string keys_for_modem(int downs) {
    std::string k = "Enter Enter Enter";
    for (int i = 0; i < downs; ++i) k += " Down";
    return k + " Enter Enter End Backspace '2' Enter Enter";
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
    EXPECT_NE(r.out.find("tl5prog: port COM2, 2400 baud, tone dialing, modem Hayes Smartmodem "
                         "2400, colours 14,11,15,5,0,11,14,0,11,14,7\n"),
              std::string::npos)
        << r.out;
    const std::string batch = r.dir->read("disks/disk1/install.BAT");
    EXPECT_NE(batch.find("\r\ntl5dos \"setport COM2\"\r\n"), std::string::npos);
    EXPECT_EQ(r.out.find("Bad command"), std::string::npos) << r.out;
}

TEST(WholeRun, DosBatchFileShowsAndDeletesTheModemNotice) {
    const auto r = tl5test::run_host({}, keys_for_modem(HAYES_1200));
    ASSERT_EQ(r.status, 0) << r.describe();
    const std::size_t program = r.out.find("tl5prog: port COM2, 1200 baud");
    const std::size_t notice = r.out.find("for specific information on your Hayes Smartmodem 1200");
    ASSERT_NE(program, std::string::npos) << r.out;
    ASSERT_NE(notice, std::string::npos) << r.out;
    EXPECT_LT(program, notice);
    EXPECT_FALSE(r.dir->exists("work/drive-c/TL5/tl5mdm.msg"));
}

TEST(WholeRun, Os2StartsTheInstalledProgramDirectly) {
    const auto r =
        tl5test::run_host({"--os", "os2"}, keys_for_modem(HAYES_2400) + " disk A:2 Enter");
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(r.dir->read("work/drive-c/TL5/ins_$$$"), SETTINGS_2400);
    EXPECT_NE(r.out.find("tl5prog: port COM2, 2400 baud"), std::string::npos) << r.out;
    const std::string batch = r.dir->read("disks/disk1/install.BAT");
    EXPECT_EQ(batch.find("tl5dos"), std::string::npos) << "OS/2 leaves the batch file alone";
}

} // namespace
