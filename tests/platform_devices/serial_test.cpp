/*
 * Checks a simulated machine's serial ports and its optional Z404 card through the same port
 * reads, port writes and probe functions that a program would use. Each test fills a MachineConfig
 * or takes the default, hands it to a Bound, and from then on inp, outp and the probes act on that
 * machine. The presence cases run a table of port layouts against one fixed list of addresses. The
 * remaining tests write registers in a set order, since later reads depend on the state left by
 * earlier writes.
 */
#include "comms/port_probe.hpp"
#include "device_fixture.hpp"
#include "platform/bios.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

using devices_test::Bound;

namespace {

// An address expected in a case must also be listed here, or it is never probed. The addresses no
// case expects, 0x270 and 0x380, must stay silent on every layout.
const std::vector<std::uint16_t> PROBED = {0x3F8,  0x2F8,  0x3E8,  0x2E8,  0x3220, 0x3228,
                                           0x4220, 0x4228, 0x5220, 0x5228, 0x270,  0x380};

struct PresenceCase {
    const char* name;
    std::set<int> com_ports;
    std::set<int> busy{};
    bool micro_channel = false;
    std::set<std::uint16_t> present;
};

std::ostream& operator<<(std::ostream& os, const PresenceCase& c) {
    return os << c.name;
}

// COM3 shows the difference between the layouts: 0x3E8 on a plain machine, 0x3220 with
// micro_channel set. COM5 and COM8 on a plain machine add nothing to the expected set.
const PresenceCase PRESENCE_CASES[] = {
    {.name = "plain_default", .com_ports = {1, 2}, .present = {0x3F8, 0x2F8}},
    {.name = "plain_four", .com_ports = {1, 2, 3, 4}, .present = {0x3F8, 0x2F8, 0x3E8, 0x2E8}},
    {.name = "plain_com3_only", .com_ports = {3}, .present = {0x3E8}},
    {.name = "plain_beyond_four_has_no_address", .com_ports = {1, 5, 8}, .present = {0x3F8}},
    {.name = "busy_port_is_still_there", .com_ports = {1}, .busy = {2}, .present = {0x3F8, 0x2F8}},
    {.name = "mca_eight",
     .com_ports = {1, 2, 3, 4, 5, 6, 7, 8},
     .micro_channel = true,
     .present = {0x3F8, 0x2F8, 0x3220, 0x3228, 0x4220, 0x4228, 0x5220, 0x5228}},
    {.name = "mca_com3_is_not_at_3e8",
     .com_ports = {3},
     .micro_channel = true,
     .present = {0x3220}},
    {.name = "none", .com_ports = {}, .present = {}},
};

class UartPresence : public ::testing::TestWithParam<PresenceCase> {};

TEST_P(UartPresence, ControllersAnswerOnlyAtTheirPortsAddresses) {
    const PresenceCase& c = GetParam();
    machine::MachineConfig cfg;
    cfg.com_ports = c.com_ports;
    cfg.busy_com_ports = c.busy;
    cfg.micro_channel = c.micro_channel;
    Bound b(cfg);
    for (std::uint16_t base : PROBED)
        EXPECT_EQ(uart_present(base), c.present.count(base) != 0) << std::hex << base;
}

INSTANTIATE_TEST_SUITE_P(Cases, UartPresence, ::testing::ValuesIn(PRESENCE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Uart, RegistersBehaveLikeAn8250) {
    Bound b;
    EXPECT_EQ(inp(0x3F9), 0x00) << "interrupt enable after reset";
    outp(0x3F9, 0xFF);
    EXPECT_EQ(inp(0x3F9), 0x0F) << "top four bits always 0";
    // This also turns on loopback (0x10), so the probe below has to cope with a port left in that
    // mode.
    outp(0x3FC, 0xFF);
    EXPECT_EQ(inp(0x3FC), 0x1F) << "modem control top three bits always 0";
    EXPECT_TRUE(uart_present(0x3F8)) << "still found after a program set every bit";
    outp(0x3FF, 0x5A);
    EXPECT_EQ(inp(0x3FF), 0x5A) << "scratch register";
    EXPECT_EQ(inp(0x3FD) & 0x60, 0x60) << "transmitter empty";
    EXPECT_EQ(inp(0x2FF), 0x00) << "ports do not share registers";
    EXPECT_EQ(inp(0x3E9), 0xFF) << "nothing at COM3";
}

TEST(Uart, LoopbackReturnsSentBytesAndStatusLines) {
    Bound b;
    outp(0x3FC, 0x10 | 0x03); // loopback, DTR, RTS
    EXPECT_EQ(inp(0x3FE) & 0xF0, 0x30) << "CTS and DSR from RTS and DTR";
    outp(0x3F8, 'A');
    EXPECT_EQ(inp(0x3FD) & 0x01, 0x01) << "data ready";
    EXPECT_EQ(inp(0x3F8), 'A');
    // Reading the data register took the byte, so data ready drops again.
    EXPECT_EQ(inp(0x3FD) & 0x01, 0x00);
    outp(0x3FC, 0x00);
    outp(0x3F8, 'B');
    EXPECT_EQ(inp(0x3FD) & 0x01, 0x00) << "without loopback nothing comes back";
}

TEST(Uart, DivisorLatchSetsTheBitRate) {
    Bound b;
    EXPECT_EQ(b.machine().serial.bit_rate(2), 9600u);
    // While bit 0x80 is set, 0x2F8 and 0x2F9 are the low and high divisor bytes. Divisor 6 gives
    // 115200 / 6 = 19200.
    outp(0x2FB, 0x83); // DLAB
    outp(0x2F8, 6);
    outp(0x2F9, 0);
    EXPECT_EQ(inp(0x2F8), 6);
    outp(0x2FB, 0x03);
    EXPECT_EQ(b.machine().serial.bit_rate(2), 19200u);
    EXPECT_EQ(inp(0x2F9), 0x00) << "interrupt enable again once the latch is off";
}

TEST(Z404, ProbeFindsTheCardOnlyWhenFitted) {
    for (bool fitted : {false, true}) {
        machine::MachineConfig cfg;
        cfg.z404 = fitted;
        cfg.com_ports = {1, 2, 3, 4};
        Bound b(cfg);
        EXPECT_EQ(z404_present(0x270), fitted);
        // The first probe alters a register, so a second one must not depend on finding its
        // initial value.
        EXPECT_EQ(z404_present(0x270), fitted) << "the changed register keeps answering";
        EXPECT_TRUE(b.machine().serial.interrupts_enabled) << "interrupt state restored";
        EXPECT_FALSE(uart_present(0x270));
    }
}

TEST(Z404, RegistersAreSelectedByIndex) {
    machine::MachineConfig cfg;
    cfg.z404 = true;
    Bound b(cfg);
    outp(0x273, 0x05);
    outp(0x273, 0x77);
    outp(0x273, 0x06);
    outp(0x273, 0x66);
    // Writes to 0x273 alternate between index and data. This one selects register 5, and the read
    // that follows ends the pair, so the next 0x06 is taken as an index and not stored as data.
    outp(0x273, 0x05);
    EXPECT_EQ(inp(0x273), 0x77);
    outp(0x273, 0x06);
    EXPECT_EQ(inp(0x273), 0x66) << "a read starts the pair over with an index";
    EXPECT_EQ(inp(0x271), 0xFF);
}

} // namespace
