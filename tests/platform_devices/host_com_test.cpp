// A COM port backed by a host serial device (one end of a socat pty pair):
// present, openable and busy as the device is.
#include "device_fixture.hpp"
#include "machine/serial/host_serial_device.hpp"
#include "platform/bios.hpp"
#include "platform/device_handles.hpp"
#include "platform/os2.hpp"
#include "support/device_holder.hpp"
#include "support/pty_pair.hpp"

#include <gtest/gtest.h>

using devices_test::Bound;

namespace {

constexpr USHORT OPEN_MODE = OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYREADWRITE;
// 0x0040 is the deny-none sharing mode, which allows a second open of the same port.
constexpr USHORT DENY_NONE = OPEN_ACCESS_READWRITE | 0x0040;

USHORT open_port(const char* name, HFILE& h, USHORT mode = OPEN_MODE) {
    USHORT action = 0;
    return DosOpen(name, &h, &action, 0, 0, FILE_OPEN, mode, 0);
}

// Returns the call's own code and leaves the rate in the caller's variable, so a test can check
// both.
USHORT query_rate(HFILE h, USHORT& rate) {
    return DosDevIOCtl(&rate, nullptr, ASYNC_GETBAUDRATE, IOCTL_ASYNC, h);
}

// The installer's controller test.
bool uart_answers(std::uint16_t base) {
    // The top four bits of the interrupt enable register and the top three of modem control read
    // as 0 on a real controller. An absent one reads 0xFF and fails both tests.
    return (inp(static_cast<std::uint16_t>(base + 1)) & 0xF0) == 0 &&
           (inp(static_cast<std::uint16_t>(base + 4)) & 0xE0) == 0;
}

// Whether another program could take the device now.
bool others_can_take(const std::string& path) {
    // Takes the device for a moment and gives it back at once, so that the check itself does not
    // keep it busy.
    const int fd = machine::open_exclusive_tty(path);
    if (fd < 0) return false;
    machine::close_exclusive_tty(fd);
    return true;
}

// Lets a call spell out the setting as {.os2 = true} instead of passing a bare bool.
struct System {
    bool os2 = false;
};

// COM1 is a modelled port and COM2 is backed by the pair's device, so a test can compare the two
// on one machine.
machine::MachineConfig backed_com2(const tl5test::PtyPair& pair, const System& sys) {
    machine::MachineConfig cfg;
    cfg.os2 = sys.os2;
    cfg.com_ports = {1};
    cfg.com_devices = {{2, pair.device()}};
    return cfg;
}

TEST(HostComPort, UartAnswersWhileTheDeviceCanBeHad) {
    tl5test::PtyPair pair;
    // Declared after the pair, so the machine is destroyed before the device it may still refer
    // to.
    Bound b(backed_com2(pair, {.os2 = false}));
    EXPECT_TRUE(uart_answers(0x2F8)) << "free device";
    {
        // The holder keeps the device for this block only; its end is what lets the port answer
        // again below.
        tl5test::DeviceHolder holder(pair.device());
        EXPECT_FALSE(uart_answers(0x2F8)) << "held by another program";
        // 0x2F9 is the interrupt enable register of COM2, the first one that uart_answers reads.
        EXPECT_EQ(inp(0x2F9), 0xFF);
    }
    EXPECT_TRUE(uart_answers(0x2F8)) << "let go again";
    EXPECT_TRUE(others_can_take(pair.device())) << "the probe keeps nothing";
    // Unplugging comes last because the pair is not plugged in again.
    pair.unplug();
    EXPECT_FALSE(uart_answers(0x2F8)) << "unplugged";
    EXPECT_TRUE(uart_answers(0x3F8)) << "the modelled COM1 is unaffected";
}

TEST(HostComPort, Os2OpenTakesTheDeviceAndReportsItsRate) {
    tl5test::PtyPair pair;
    // Sets a rate other than the 9600 that a modelled port reports, to show that the answer comes
    // from the device.
    ASSERT_TRUE(tl5test::stty_set(pair.device(), "2400"));
    Bound b(backed_com2(pair, {.os2 = true}));
    HFILE h = 0;
    ASSERT_EQ(open_port("COM2", h), NO_ERROR);
    EXPECT_FALSE(others_can_take(pair.device())) << "exclusive while open";
    USHORT rate = 0;
    EXPECT_EQ(query_rate(h, rate), NO_ERROR);
    EXPECT_EQ(rate, 2400);
    EXPECT_EQ(DosClose(h), NO_ERROR);
    EXPECT_TRUE(others_can_take(pair.device())) << "closing gives the device back";
    // Read after the close, this shows that neither opening, querying nor closing altered the
    // device's own rate.
    EXPECT_EQ(tl5test::stty_speed(pair.device()), 2400) << "the query changed nothing";
}

TEST(HostComPort, SharedOpensHoldTheDeviceUntilTheLastCloses) {
    tl5test::PtyPair pair;
    Bound b(backed_com2(pair, {.os2 = true}));
    HFILE first = 0, second = 0;
    ASSERT_EQ(open_port("COM2", first, DENY_NONE), NO_ERROR);
    ASSERT_EQ(open_port("COM2", second, DENY_NONE), NO_ERROR);
    EXPECT_EQ(DosClose(first), NO_ERROR);
    // The first close must not give the device back while the second handle still uses it.
    EXPECT_FALSE(others_can_take(pair.device()));
    EXPECT_EQ(DosClose(second), NO_ERROR);
    EXPECT_TRUE(others_can_take(pair.device()));
}

TEST(HostComPort, Os2OpenFailsWhenTheDeviceIsHeldOrGone) {
    tl5test::PtyPair pair;
    Bound b(backed_com2(pair, {.os2 = true}));
    HFILE h = 0;
    {
        tl5test::DeviceHolder holder(pair.device());
        EXPECT_EQ(open_port("COM2", h), ERROR_SHARING_VIOLATION);
    }
    // The holder is gone by now, so the failure that follows can come only from the missing
    // device.
    pair.unplug();
    const USHORT rc = open_port("COM2", h);
    EXPECT_NE(rc, NO_ERROR);
    EXPECT_NE(rc, ERROR_SHARING_VIOLATION) << "gone is not busy";
}

TEST(HostComPort, ProgramEndLetsGoOfTheDevice) {
    tl5test::PtyPair pair;
    Bound b(backed_com2(pair, {.os2 = true}));
    HFILE h = 0;
    ASSERT_EQ(open_port("COM2", h), NO_ERROR);
    // Stands in for a program that ends without closing its port: the device is released and the
    // old handle becomes invalid, as the late DosClose shows.
    platform::close_all_devices();
    EXPECT_TRUE(others_can_take(pair.device()));
    EXPECT_EQ(DosClose(h), ERROR_INVALID_HANDLE);
}

} // namespace
