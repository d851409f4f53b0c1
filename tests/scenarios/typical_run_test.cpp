// The typical DOS run, end to end through the headless host: from
// A:\install.bat to the installed program setting up its port.
#include "support/host_run.hpp"
#include "support/sample_machine.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

bool same_bytes(const std::string& a, const std::string& b) {
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(fa), {}) ==
           std::string(std::istreambuf_iterator<char>(fb), {});
}

// A file's modification time at the two-second resolution of a DOS time stamp.
long long dos_time(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    return static_cast<long long>(st.st_mtime) / 2;
}

std::string downs(int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += "Down ";
    return keys;
}

// A modem with a notice (Hayes Smartmodem 1200): the batch file types it
// after the installed program's screen, which left room for it.
TEST(TypicalRun, TheModemNoticeShowsUnderTheProgramsFrame) {
    auto r = tl5test::run_host({}, "Up Enter Enter Enter " + downs(18) +
                                       "Enter Enter 'COM2' Enter Enter disk A:2 Enter");
    ASSERT_EQ(r.status, 0) << r.describe();
    ASSERT_NE(r.end_record(), nullptr);
    const auto& end = *r.end_record();
    EXPECT_EQ(end.row(0).substr(0, 3), "╔") << end.dump();
    EXPECT_TRUE(end.contains("Hayes Smartmodem 1200")) << end.dump();
    EXPECT_EQ(end.row(20).substr(0, 3), "╚") << end.dump();
    EXPECT_EQ(end.trimmed(21), "");
    EXPECT_EQ(end.trimmed(22), "Please refer to Appendix A of your TelvoraLink/5 documentation");
    EXPECT_EQ(end.trimmed(23), "for specific information on your Hayes Smartmodem 1200");
}

TEST(TypicalRun, BothVersionsHayes2400OnCom2SchemeA) {
    // Both versions, no optional files, C:\TL5, Hayes Smartmodem 2400 (record
    // 19), tone dialing, COM2, scheme A; disk 2 when it is asked for.
    auto r = tl5test::run_host({}, "Up Enter Enter Enter " + downs(19) +
                                       "Enter Enter 'COM2' Enter Enter disk A:2 Enter");
    ASSERT_EQ(r.status, 0) << r.describe();
    ASSERT_NE(r.exit_record(), nullptr);
    EXPECT_EQ(r.exit_record()->status, 0);

    const std::string target = r.dir->path() + "/work/drive-c/TL5";
    const std::string payload = TL5_BUILD_DIR "/dist/high/payload";
    int installed = 0;
    for (const auto& entry : fs::directory_iterator(target)) {
        const std::string name = entry.path().filename().string();
        if (name == "ins_$$$") continue;
        ++installed;
        ASSERT_TRUE(fs::exists(payload + "/" + name)) << name;
        EXPECT_TRUE(same_bytes(entry.path().string(), payload + "/" + name)) << name;
        EXPECT_EQ(dos_time(entry.path().string()), dos_time(r.dir->path() + "/disks/disk1/tl5.mdm"))
            << name;
    }
    EXPECT_EQ(installed, 28);
    EXPECT_EQ(r.dir->read("work/drive-c/TL5/ins_$$$"),
              "COM2\r\n0\r\nHayes Smartmodem 2400\r\n2400\r\nT\r\nF\r\n"
              "14,11,15,5,0,11,14,0,11,14,7\r\n");
    // The batch file was rewritten on the disk in the drive at the end (disk 2);
    // the command processor read on there and ran the installed program.
    const std::string batch = r.dir->read("disks/disk2/install.bat");
    EXPECT_EQ(batch.substr(0, 53), "echo off\r\nIF NOT EXIST install.bat GOTO err\r\ntl5ins\r\n");
    EXPECT_EQ(batch.substr(53, 26), "IF ERRORLEVEL 1 GOTO END\r\n");
    // The installed program cleared the screen and showed what it set up in
    // a frame of its own; headless it does not wait for a key.
    ASSERT_NE(r.end_record(), nullptr);
    const auto& end = *r.end_record();
    EXPECT_EQ(end.row(0).substr(0, 3), "╔");
    EXPECT_TRUE(end.contains("Hayes Smartmodem 2400")) << end.dump();
    EXPECT_TRUE(end.contains("14,11,15,5,0,11,14,0,11,14,7"));
    EXPECT_FALSE(end.contains("Press any key"));
    EXPECT_NE(r.out.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(r.out.find("Modem             Hayes Smartmodem 2400"), std::string::npos);
    EXPECT_NE(r.out.find("║\x1b["), std::string::npos)
        << "standard output carries the console, in UTF-8";
}

} // namespace
