// The serial hardware options of the host reach the port entry, and the
// accepted port reaches the settings file.
#include "support/host_run.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Versions, optional files and destination answered with Enter, then the
// last record of the list, "Direct-cabled (no modem)", which asks only the port.
const std::string TO_PORT_ENTRY = "Enter Enter Enter PgDn PgDn PgDn PgDn Enter ";

TEST(HostPort, MicroChannelPort3ReachesTheSettingsFile) {
    const auto r = tl5test::run_host({"--micro-channel", "--com", "COM1,COM3"},
                                     TO_PORT_ENTRY + "'com3' Enter Enter");
    ASSERT_EQ(r.status, 0) << r.describe();
    const std::string ins = r.dir->read("work/drive-c/TL5/ins_$$$");
    EXPECT_EQ(ins.substr(0, 6), "COM3\r\n") << ins;
    EXPECT_NE(ins.find("Direct-cabled (no modem)\r\n19200\r\nT\r\n"), std::string::npos) << ins;
}

TEST(HostPort, BusyOs2PortIsRefused) {
    const auto r =
        tl5test::run_host({"--os", "os2", "--com-busy", "COM2"}, TO_PORT_ENTRY + "'2' Enter Enter");
    EXPECT_EQ(r.status, 255) << r.describe();
    EXPECT_TRUE(r.last_key_wait().contains("The COM port specification of 2 is invalid."));
    EXPECT_NE(r.out.find("Thank you for using TelvoraLink/5"), std::string::npos);
}

} // namespace
