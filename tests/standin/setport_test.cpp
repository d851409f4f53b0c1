// setport on a real line: one end of a socat pty pair, a modem (or none)
// answering at the other.
#include "machine/serial/host_serial_device.hpp"
#include "setport.hpp"
#include "settings_summary.hpp"
#include "support/device_holder.hpp"
#include "support/modem_peer.hpp"
#include "support/pty_pair.hpp"
#include "support/temp_dir.hpp"
#include "support/tool_run.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// Fills in what these tests need; the other fields keep their defaults.
standin::PortSettings settings(const std::string& modem, long rate) {
    standin::PortSettings s;
    s.port = "COM2";
    s.modem = modem;
    s.baud_rate = rate;
    s.colours = "mono";
    return s;
}

// The lines the stand-in's screen shows for the device, "Label: value" each.
std::string shown(const standin::SetportResult& r) {
    std::string text;
    // The modem name is a filler: the lines looked for come from the result r.
    const standin::PortSettings s = settings("x", r.bit_rate);
    for (const auto& line : standin::setport_section("COM2", s, &r).lines)
        text += line.label + ": " + line.value + "\n";
    return text;
}

termios line_of(const std::string& path) {
    termios t{};
    // O_NOCTTY keeps the line from becoming the test's controlling terminal, and O_NONBLOCK keeps
    // open from waiting for a carrier. The settings belong to the device and not to the
    // descriptor, so a new one reads what set_up_port left.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::tcgetattr(fd, &t), 0);
    ::close(fd);
    return t;
}

TEST(Setport, SetsTheLineAndHearsTheModem) {
    tl5test::PtyPair pair;
    // The peer has to be there before set_up_port is called, which sends AT and waits for the
    // answer within the call.
    tl5test::ModemPeer modem(pair.peer());
    const standin::SetportResult r =
        standin::set_up_port(pair.device(), settings("Hayes Smartmodem 2400", 2400));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(tl5test::stty_speed(pair.device()), 2400);
    const termios t = line_of(pair.device());
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB), 0u) << "no parity, 1 stop bit";
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u) << "raw";
    EXPECT_EQ(t.c_oflag & OPOST, 0u) << "raw";
    // Missing modem-control lines are reported but are no error: r.ok() held above, and the modem
    // was still asked.
    EXPECT_FALSE(r.modem_lines) << "a pseudo-terminal has no DTR or RTS";
    EXPECT_TRUE(r.modem);
    EXPECT_TRUE(r.answered) << r.reply;
    // The whole traffic is compared, so any further command sent to the modem would fail here.
    EXPECT_EQ(modem.received(), "AT\r");
    const std::string said = shown(r);
    EXPECT_NE(said.find("Line: 2400 baud, 8N1, raw\n"), std::string::npos) << said;
    EXPECT_NE(said.find("DTR, RTS: not raised: the device has no modem-control lines"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("Modem: answered OK to AT"), std::string::npos) << said;
    // Would fail if set_up_port had kept its exclusive hold on the device.
    const int fd = machine::open_exclusive_tty(pair.device());
    EXPECT_GE(fd, 0) << "the device is free again";
    machine::close_exclusive_tty(fd);
}

TEST(Setport, ASilentModemIsReportedAfterTwoSeconds) {
    tl5test::PtyPair pair;
    // This peer still records what it receives, so the test can tell a command without an answer
    // from one that was never sent.
    tl5test::ModemPeer modem(pair.peer(), {.answers = false});
    const auto start = std::chrono::steady_clock::now();
    const standin::SetportResult r =
        standin::set_up_port(pair.device(), settings("Other Hayes-compatible modem", 19200));
    const auto waited = std::chrono::steady_clock::now() - start;
    // Silence is no failed set-up: there is no error and the rate stays set; only answered is
    // false.
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_FALSE(r.answered);
    // Only the lower bound is checked, so a slow machine does not fail the test.
    EXPECT_GE(waited, std::chrono::milliseconds(standin::ANSWER_MILLISECONDS));
    EXPECT_EQ(modem.received(), "AT\r");
    EXPECT_EQ(tl5test::stty_speed(pair.device()), 19200);
    EXPECT_NE(shown(r).find("Modem: no OK to AT within 2 seconds"), std::string::npos) << shown(r);
}

// A pseudo-terminal whose master hangs up when the command comes: the device
// a line gives while its far end goes away.
class HangingUpLine {
  public:
    // grantpt and unlockpt must come before anyone opens the other end. The path is stored before
    // the thread starts, and from then on the master belongs to the thread, which also closes it.
    HangingUpLine() : master_(::posix_openpt(O_RDWR | O_NOCTTY)) {
        ::grantpt(master_);
        ::unlockpt(master_);
        char name[128];
        ::ptsname_r(master_, name, sizeof name);
        path_ = name;
        thread_ = std::thread([this] {
            std::string got;
            char buf[64];
            // The command may arrive in pieces, so they are gathered until the carriage return
            // that ends it. A failed read ends the loop too.
            while (got.find('\r') == std::string::npos) {
                const ssize_t n = ::read(master_, buf, sizeof buf);
                if (n <= 0) break;
                got.append(buf, static_cast<std::size_t>(n));
            }
            ::close(master_);
        });
    }
    // The join returns after a carriage return or a failed read, so a test has to use the line
    // before this object goes out of scope.
    ~HangingUpLine() { thread_.join(); }
    const std::string& path() const { return path_; }

  private:
    int master_;
    std::string path_;
    std::thread thread_;
};

TEST(Setport, AFarEndThatHangsUpIsReportedAsSuch) {
    HangingUpLine line;
    const auto start = std::chrono::steady_clock::now();
    const standin::SetportResult r = standin::set_up_port(line.path(), settings("Hayes", 2400));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.hung_up);
    EXPECT_FALSE(r.answered);
    // Staying under the full waiting time shows that the hang-up itself ended the wait, not the
    // time limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(standin::ANSWER_MILLISECONDS))
        << "no wait for an answer that cannot come";
    EXPECT_NE(shown(r).find("Modem: the far end hung up before it answered"), std::string::npos)
        << shown(r);
}

TEST(Setport, DirectCableGetsNoModemCommand) {
    tl5test::PtyPair pair;
    tl5test::ModemPeer peer(pair.peer());
    const standin::SetportResult r =
        standin::set_up_port(pair.device(), settings(standin::DIRECT_CABLED, 9600));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_FALSE(r.modem);
    // Gives a stray byte time to reach the peer; checked at once, an empty result would prove
    // little.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(peer.received(), "");
    EXPECT_EQ(tl5test::stty_speed(pair.device()), 9600);
}

TEST(Setport, UnusableDevicesAreReported) {
    tl5test::TempDir dir;
    tl5test::PtyPair pair;
    // A rate that none of the cases asks for, so the last check can tell whether one of them
    // changed it.
    ASSERT_TRUE(tl5test::stty_set(pair.device(), "38400"));
    const struct {
        std::string device;
        long rate;
        bool held;
        const char* says;
    } cases[] = {
        {.device = dir.write("plain", "x"),
         .rate = 2400,
         .held = false,
         .says = "not a terminal device"},
        {.device = dir / "missing",
         .rate = 2400,
         .held = false,
         .says = "cannot open: No such file or directory"},
        {.device = pair.device(), .rate = 2400, .held = true, .says = "in use by another program"},
        {.device = pair.device(), .rate = 2000, .held = false, .says = "2000 baud cannot be set"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<tl5test::DeviceHolder> holder;
        // The holder lives for one pass of the loop only. The last case uses the same device and
        // must find it free, so that it fails for its rate and not for being in use.
        if (c.held) holder = std::make_unique<tl5test::DeviceHolder>(c.device);
        const standin::SetportResult r = standin::set_up_port(c.device, settings("x", c.rate));
        EXPECT_FALSE(r.ok()) << c.says;
        EXPECT_NE(shown(r).find(std::string("Problem: ") + c.says), std::string::npos) << shown(r);
    }
    EXPECT_EQ(tl5test::stty_speed(pair.device()), 38400) << "a failed set-up changes no rate";
}

TEST(Setport, OnlyTheMachinesMappingNamesADevice) {
    ::setenv("TL5_COM2_DEVICE", "/dev/ttyS1", 1);
    // The port name is matched as a whole and without regard to case: "com2" is found, "COM2X" is
    // not. Naming the device itself as the port gives nothing either, even though COM2 is mapped
    // to it.
    const struct {
        const char* port;
        const char* device;
    } cases[] = {{"COM2", "/dev/ttyS1"}, {"com2", "/dev/ttyS1"}, {"COM3", ""},
                 {"2F8H,3", ""},         {"COM2X", ""},          {"/dev/ttyS1", ""}};
    for (const auto& c : cases) EXPECT_EQ(standin::device_for_port(c.port), c.device) << c.port;
    ::unsetenv("TL5_COM2_DEVICE");
    EXPECT_EQ(standin::device_for_port("COM2"), "");
}

TEST(Setport, ProgramSetsUpTheMappedPortAndFailsOnAnUnusableOne) {
    tl5test::TempDir dir;
    tl5test::PtyPair pair;
    tl5test::ModemPeer modem(pair.peer());
    // The program reads its settings from this file in its working directory: port, port number,
    // modem, rate, dial method, F and colours, one on each line.
    dir.write("ins_$$$", "COM2\r\n0\r\nHayes Smartmodem 2400\r\n2400\r\nT\r\nF\r\nmono\r\n");
    ::setenv("TL5_COM2_DEVICE", pair.device().c_str(), 1);
    // Runs before the holder below takes the device, as it needs the line free. Its result is
    // checked after the variable is cleared.
    const tl5test::ToolRun ok = tl5test::run_tool("tl5prog", {"setport COM2"}, dir.path());
    {
        tl5test::DeviceHolder holder(pair.device());
        const tl5test::ToolRun busy = tl5test::run_tool("tl5prog", {"setport COM2"}, dir.path());
        // EXPECT lets the test go on after a failure, so the variable is still cleared for the
        // tests that follow.
        EXPECT_EQ(busy.status, 1);
        EXPECT_NE(busy.out.find("in use by another program"), std::string::npos) << busy.out;
        EXPECT_NE(busy.out.find("The port could not be set up."), std::string::npos) << busy.out;
    }
    ::unsetenv("TL5_COM2_DEVICE");
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_NE(ok.out.find("2400 baud, 8N1, raw"), std::string::npos) << ok.out;
    EXPECT_NE(ok.out.find("answered OK to AT"), std::string::npos) << ok.out;
    // Checked after both runs: a single AT means that the run on the busy device sent nothing.
    EXPECT_EQ(modem.received(), "AT\r");
}

} // namespace
