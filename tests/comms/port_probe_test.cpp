// Port checks against emulated serial hardware: UARTs, OS/2 devices, a Micro
// Channel machine and a Z404 card.
#include "comms/port_probe.hpp"

#include "machine/machine.hpp"
#include "platform/os2.hpp"
#include "platform/process.hpp"
#include "support/dialog_run.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

struct Hardware : tl5test::DialogHardware {
    std::string drive_c{}; // host folder of a fixed C:, the current drive
};

// Builds the machine for one case and makes it the platform's current one. The destructor binds
// null and does not bring back a machine bound earlier, so with two alive at once the later one
// counts.
class BoundMachine {
  public:
    explicit BoundMachine(const Hardware& hw) {
        machine::MachineConfig cfg = tl5test::dialog_machine(hw);
        if (!hw.drive_c.empty()) {
            machine::DriveConfig c;
            c.medium.path = hw.drive_c;
            cfg.drives.push_back(c);
            cfg.start_drive = 'C';
        }
        m_ = std::make_unique<machine::Machine>(cfg);
        platform::bind_machine(m_.get());
    }
    // The body runs before m_ is destroyed, so the platform is not left with a pointer to a dead
    // machine.
    ~BoundMachine() { platform::bind_machine(nullptr); }
    BoundMachine(const BoundMachine&) = delete;
    BoundMachine& operator=(const BoundMachine&) = delete;
    machine::Machine& operator*() { return *m_; }

  private:
    std::unique_ptr<machine::Machine> m_;
};

TEST(ValidatePort, EveryProbePath) {
    const Hardware dos{};
    Hardware com3 = dos;
    com3.com = {3};
    Hardware com4 = dos;
    com4.com = {4};
    Hardware only1 = dos;
    only1.com = {1};
    Hardware mca = dos;
    mca.micro_channel = true;
    mca.com = {1, 2, 3, 8};
    // Card fitted, port 3 empty: if the Micro Channel path asked for the card, COM3 would come out
    // as 1 instead of 0.
    Hardware mca_z404_no_com3 = mca;
    mca_z404_no_com3.com = {1, 2};
    mca_z404_no_com3.z404 = true;
    Hardware z404 = dos;
    z404.z404 = true;
    Hardware os2{};
    os2.os2 = true;
    Hardware os2_busy = os2;
    os2_busy.busy = {2};
    // COM1 is there to be opened, and only the query after it fails; the handle check in the loop
    // shows that the device is closed on this path too.
    Hardware os2_no_query = os2;
    os2_no_query.failing = {"DosDevIOCtl"};
    Hardware os2_z404 = os2;
    os2_z404.z404 = true;

    struct Case {
        const char* what;
        const Hardware& hw;
        // A number without a port of its own is taken as an I/O address: 0x2F8 is probed at 2F8h,
        // and 9 at address 9, where nothing answers.
        std::uint16_t number;
        const char* text;
        int expected;
    } cases[] = {
        {"COM1 at 3F8h", dos, 1, "COM1", 1},
        {"COM2 at 2F8h", dos, 2, "COM2", 1},
        {"COM2 absent, FFh at 2F8h", only1, 2, "COM2", 0},
        {"COM3 at 3E8h", com3, 3, "COM3", 1},
        {"COM3 absent", dos, 3, "COM3", 0},
        {"COM4 at 2E8h", com4, 4, "COM4", 1},
        {"address 2F8h", dos, 0x2F8, "2F8H,3", 1},
        {"address 2F8h, nothing there", only1, 0x2F8, "2F8H,3", 0},
        {"address 3E8h as a number", com3, 0x3E8, "3E8H,3", 1},
        {"unknown number as an address", dos, 9, "COM9", 0},
        {"Micro Channel COM3 at 3220h", mca, 3, "COM3", 1},
        {"Micro Channel COM8 at 5228h", mca, 8, "COM8", 1},
        {"Micro Channel COM4 absent", mca, 4, "COM4", 0},
        {"Micro Channel address 3220h", mca, 0x3220, "3220H,3", 1},
        {"Micro Channel beyond the table is an address", mca, 9, "COM9", 0},
        {"Micro Channel never asks the Z404", mca_z404_no_com3, 3, "COM3", 0},
        {"Z404 card for port 3", z404, 3, "COM3", 1},
        {"Z404 only for port 3", z404, 4, "COM4", 0},
        {"OS/2 COM1 from a lone digit", os2, 1, "1", 1},
        {"OS/2 COM2", os2, 2, "COM2", 1},
        {"OS/2 COM3 absent", os2, 3, "COM3", 0},
        {"OS/2 COM2 busy", os2_busy, 2, "COM2", 0},
        {"OS/2 address form names no device", os2, 0x2F8, "2F8H,3", 0},
        {"OS/2 bit rate query fails", os2_no_query, 1, "COM1", 0},
        {"OS/2 asks no Z404 card", os2_z404, 3, "COM3", 0},
    };
    // A new machine for each row keeps open handles, busy ports and failing calls from reaching
    // the next one.
    for (const auto& c : cases) {
        BoundMachine m(c.hw);
        EXPECT_EQ(validate_port(c.number, c.text), c.expected) << c.what;
        EXPECT_TRUE((*m).serial.device_handles().empty()) << c.what << ": device left open";
    }
}

TEST(ValidatePort, Os2TakesTheDeviceForItselfAlone) {
    Hardware os2{};
    os2.os2 = true;
    // Held by another program that shares it with everyone: ours denies
    // sharing. Held read-only by one that denies writers: ours writes.
    constexpr USHORT DENY_WRITE = 0x0020;
    constexpr USHORT DENY_NONE = 0x0040;
    const USHORT other_modes[] = {OPEN_ACCESS_READONLY | DENY_NONE,
                                  OPEN_ACCESS_READONLY | DENY_WRITE};
    for (const USHORT mode : other_modes) {
        BoundMachine m(os2);
        HFILE other = 0;
        USHORT action = 0;
        // This open has to succeed: with COM2 free, the result below would say nothing about
        // sharing.
        ASSERT_EQ(DosOpen("COM2", &other, &action, 0, 0, FILE_OPEN, mode, 0), NO_ERROR);
        EXPECT_EQ(validate_port(2, "COM2"), 0) << mode;
        EXPECT_EQ(validate_port(1, "COM1"), 1) << mode;
        // Closed while the machine that gave out the handle is still bound; m goes at the end of
        // this pass.
        DosClose(other);
    }
}

TEST(ValidatePort, Os2NeverCreatesAFileForANameThatIsNoDevice) {
    tl5test::TempDir dir;
    Hardware os2{};
    os2.os2 = true;
    os2.drive_c = dir.mkdir("c");
    // Declared after dir, so the machine is gone before the folder is.
    BoundMachine m(os2);
    // Both names could be files in the current folder of C:, so an open that creates what it does
    // not find would leave an entry in c.
    EXPECT_EQ(validate_port(5, "COM5"), 0);
    EXPECT_EQ(validate_port(1, "MY1"), 0);
    EXPECT_TRUE(dir.list("c").empty());
}

TEST(Z404Present, KeepsTheInterruptState) {
    Hardware hw{};
    hw.z404 = true;
    // With only the enabled case, a probe that simply switches interrupts on at its end would
    // pass.
    for (bool enabled : {true, false}) {
        BoundMachine m(hw);
        (*m).serial.interrupts_enabled = enabled;
        EXPECT_TRUE(z404_present(0x270));
        EXPECT_EQ((*m).serial.interrupts_enabled, enabled);
    }
}

TEST(Z404Present, OnlyAt270h) {
    Hardware hw{};
    hw.z404 = true;
    BoundMachine m(hw);
    EXPECT_FALSE(z404_present(0x272));
    EXPECT_FALSE(z404_present(0x3E8));
    hw.z404 = false;
    // m was built from hw before the change, so it still has the card; binding a second machine
    // takes its place as the current one.
    BoundMachine none(hw);
    EXPECT_FALSE(z404_present(0x270));
}

TEST(IsMicroChannel, ReadsTheFeatureByteAndEnablesInterrupts) {
    Hardware hw{};
    {
        BoundMachine m(hw);
        EXPECT_FALSE(is_micro_channel());
    }
    hw.micro_channel = true;
    // Interrupts start out enabled, so they are turned off before the call to make the enabling
    // visible.
    BoundMachine m(hw);
    (*m).serial.interrupts_enabled = false;
    EXPECT_TRUE(is_micro_channel());
    EXPECT_TRUE((*m).serial.interrupts_enabled);
}

TEST(SetInterrupts, ReturnsThePreviousState) {
    BoundMachine m(Hardware{});
    // The return value is the state before the call: 1 from a new machine, then 0 twice, since the
    // first call has already turned interrupts off.
    EXPECT_EQ(set_interrupts(false), 1);
    EXPECT_FALSE((*m).serial.interrupts_enabled);
    EXPECT_EQ(set_interrupts(false), 0);
    EXPECT_EQ(set_interrupts(true), 0);
    EXPECT_TRUE((*m).serial.interrupts_enabled);
}

TEST(UartPresent, EmptyAddressReadsFFh) {
    BoundMachine m(Hardware{});
    EXPECT_TRUE(uart_present(0x3F8));
    EXPECT_FALSE(uart_present(0x3E8));
    EXPECT_FALSE(uart_present(0xFFFF));
}

} // namespace
