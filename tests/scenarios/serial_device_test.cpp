// A whole run with COM2 on a host serial device: one end of a socat pty
// pair, with the test as the modem at the other end.
#include "support/com2_systems.hpp"
#include "support/device_holder.hpp"
#include "support/host_run.hpp"
#include "support/modem_peer.hpp"
#include "support/pty_pair.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using tl5test::keys_to_com2;
using tl5test::SystemCase;

// Holds no state: the parameter supplies the host arguments, the key script and the name of the
// system, and each test builds its own pty pair.
class SerialDeviceRun : public ::testing::TestWithParam<SystemCase> {};

TEST_P(SerialDeviceRun, TheStandInSetsUpTheRealPort) {
    tl5test::PtyPair pair;
    // Starts the line at a speed other than the expected one, so the 2400 read after the run shows
    // that the run changed it.
    ASSERT_TRUE(tl5test::stty_set(pair.device(), "38400"));
    // The modem must be listening before the host starts, since the run sends AT and reports the
    // OK it gets back.
    tl5test::ModemPeer modem(pair.peer());
    std::vector<std::string> args = GetParam().args;
    args.insert(args.end(), {"--com-device", "COM2=" + pair.device()});
    const auto r = tl5test::run_host(args, GetParam().keys);
    ASSERT_EQ(r.status, 0) << r.describe();
    // Six bytes are "COM2" plus CR and LF; whatever follows in the file is not compared.
    EXPECT_EQ(r.dir->read("work/drive-c/TL5/ins_$$$").substr(0, 6), "COM2\r\n");
    EXPECT_EQ(modem.received(), "AT\r");
    EXPECT_EQ(tl5test::stty_speed(pair.device()), 2400);
    // The stand-in's screen says what it set and saw.
    for (const char* shown : {"2400 baud, 8N1, raw", "no modem-control lines", "answered OK to AT",
                              "The port is set up."})
        EXPECT_NE(r.out.find(shown), std::string::npos) << shown << "\n" << r.out;
}

TEST_P(SerialDeviceRun, APortHeldByAnotherProgramIsInvalid) {
    tl5test::PtyPair pair;
    tl5test::ModemPeer modem(pair.peer());
    // Takes the device before the run and keeps it until the test ends; declared after the pair,
    // it is destroyed first.
    tl5test::DeviceHolder holder(pair.device());
    std::vector<std::string> args = GetParam().args;
    args.insert(args.end(), {"--com-device", "COM2=" + pair.device()});
    // Enter on "Quit installation".
    const auto r = tl5test::run_host(args, keys_to_com2());
    EXPECT_EQ(r.status, 255) << r.describe();
    // The refusal is the last screen that waits for a key, so the run ended from that dialog.
    EXPECT_TRUE(r.last_key_wait().contains("The COM port specification of COM2 is invalid."))
        << r.describe();
    EXPECT_EQ(modem.received(), "") << "the installer writes nothing to the line";
}

// Runs both parameterized tests once for each system, with its name as the test's suffix.
INSTANTIATE_TEST_SUITE_P(Systems, SerialDeviceRun, ::testing::ValuesIn(tl5test::COM2_SYSTEMS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SerialDeviceOption, ARegularFileIsRefusedInOneLine) {
    tl5test::TempDir dir;
    // The file name itself carries an escape sequence and a line feed. The message must spell them
    // out as \x1B and \n, which keeps it to one line and sends no raw ESC to the terminal.
    const std::string file = dir.write("not\x1b[2Ja\ntty", "plain");
    const auto r = tl5test::run_host({"--com-device", "COM2=" + file});
    EXPECT_EQ(r.status, 64);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("not\\x1B[2Ja\\ntty: not a terminal device"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
    // The option is refused before any screen is logged.
    EXPECT_TRUE(r.screens.empty());
}

} // namespace
