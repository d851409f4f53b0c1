/*
 * Checks the BIOS and DOS interrupt services by loading a register block, calling int86x and
 * reading back carry, the result registers and the machine's state. The calls are global and reach
 * the machine through the binding that Bound makes, so a Bound has to be alive around them. Tests
 * that depend on the machine's configuration build a new Bound per case, since the settings go in
 * at construction. Cursor tests also cross over to the Vio calls, which must see the same screen
 * state as the BIOS does.
 */
#include "device_fixture.hpp"
#include "platform/bios.hpp"
#include "platform/os2.hpp"

#include <gtest/gtest.h>

using devices_test::Bound;

namespace {

TEST(Int10, FunctionThreeReportsShapeAndPosition) {
    Bound b;
    VioSetCurPos(12, 51, 0);
    Regs r;
    r.ax = 0x0300;
    int86x(0x10, r);
    EXPECT_FALSE(r.carry);
    EXPECT_EQ(r.cx, 0x0D0E);
    EXPECT_EQ(r.dx, (12 << 8) | 51);
}

TEST(Int10, FunctionOneSetsTheOneCursor) {
    struct Case {
        std::uint16_t cx;
        std::uint16_t start, end;
        bool visible;
    };
    const Case cases[] = {{.cx = 0x0607, .start = 6, .end = 7, .visible = true},
                          {.cx = 0x0D0E, .start = 13, .end = 14, .visible = true},
                          {.cx = 0x2000, .start = 0, .end = 0, .visible = false}};
    Bound b;
    for (const Case& c : cases) {
        Regs r;
        r.ax = 0x0100;
        r.cx = c.cx;
        int86x(0x10, r);
        EXPECT_EQ(b.screen().bios_cursor_shape, c.cx);
        VIOCURSORINFO t{};
        VioGetCurType(&t, 0);
        EXPECT_EQ(t.yStart, c.start);
        EXPECT_EQ(t.cEnd, c.end);
        // The video services mark a hidden cursor with attribute 0xFFFF, so visibility is compared
        // through that value.
        EXPECT_EQ(t.attr != 0xFFFF, c.visible) << std::hex << c.cx;
    }
}

TEST(Int10, ShapeCapturedAtStartRestoresAfterVioHides) {
    // The DOS start-up/hand-off pair: capture through the BIOS, hide through
    // the video services, put the captured shape back through the BIOS.
    Bound b;
    Regs r;
    r.ax = 0x0300;
    int86x(0x10, r);
    const std::uint16_t captured = r.cx;
    VIOCURSORINFO hidden{};
    VioGetCurType(&hidden, 0);
    hidden.attr = 0xFFFF;
    VioSetCurType(&hidden, 0);
    ASSERT_FALSE(b.screen().cursor_type.visible());
    // Registers start afresh so that nothing from the earlier query reaches the call that sets the
    // shape.
    r = Regs{};
    r.ax = 0x0100;
    r.cx = captured;
    int86x(0x10, r);
    EXPECT_TRUE(b.screen().cursor_type.visible());
}

TEST(Int21, AllocationProbeReportsTheLargestFreeBlock) {
    struct Case {
        std::uint32_t free_bytes;
        std::uint16_t paragraphs;
    };
    // Sizes are in paragraphs of 16 bytes, rounded down: 560000 / 16 = 35000, and 15 bytes make
    // none. 2000000 / 16 = 125000 does not fit 16 bits and is capped at 0xFFFF.
    const Case cases[] = {{.free_bytes = 560000, .paragraphs = 35000},
                          {.free_bytes = 0, .paragraphs = 0},
                          {.free_bytes = 15, .paragraphs = 0},
                          {.free_bytes = 2000000, .paragraphs = 0xFFFF}};
    for (const Case& c : cases) {
        machine::MachineConfig cfg;
        cfg.free_dos_memory = c.free_bytes;
        Bound b(cfg);
        Regs r;
        r.ax = 0x4800;
        r.bx = 0xFFF0;
        int86x(0x21, r);
        // The probe asks for 0xFFF0 paragraphs. The capped case has more than that, so it is
        // granted and carries no error code or block size to compare.
        EXPECT_EQ(r.carry, c.paragraphs < 0xFFF0) << c.free_bytes;
        if (r.carry) {
            EXPECT_EQ(r.ax, 8);
            EXPECT_EQ(r.bx, c.paragraphs);
        }
    }
}

TEST(Int21, RequestThatFitsIsGranted) {
    Bound b;
    Regs r;
    r.ax = 0x4800;
    r.bx = 0x1000;
    int86x(0x21, r);
    EXPECT_FALSE(r.carry);
    EXPECT_NE(r.ax, 0);
}

TEST(Int15, ConfigurationServiceOnlyOnMicroChannel) {
    for (bool mca : {false, true}) {
        machine::MachineConfig cfg;
        cfg.micro_channel = mca;
        Bound b(cfg);
        EXPECT_NE(peek_word(0xF000, 0xFFFE), 0) << "every machine has a model word";
        Regs r;
        r.ax = 0xC000;
        int86x(0x15, r);
        EXPECT_EQ(r.carry, !mca);
        if (!mca) {
            EXPECT_EQ(reg_hi(r.ax), 0x86);
            // Without the service there is no table, so ES:BX must not be followed.
            continue;
        }
        EXPECT_EQ(reg_hi(r.ax), 0);
        // Stops the test before the peeks below would read through a null pointer.
        ASSERT_FALSE(r.es == 0 && r.bx == 0);
        EXPECT_EQ(peek_word(r.es, r.bx), 8) << "table length";
        EXPECT_EQ(peek_byte(r.es, r.bx + 2), 0xFC) << "model byte as at F000:FFFE";
        EXPECT_EQ(peek_byte(r.es, r.bx + 5) & 0x02, 0x02) << "Micro Channel bus bit";
    }
}

TEST(Int14, ExtendedPortServiceFindsNoDevice) {
    Bound b;
    Regs r;
    r.ax = 0x0F00;
    int86x(0x14, r);
    // The installer's test: present when AH's low three bits are 0 and
    // ES:BX is not null.
    const bool present = (reg_hi(r.ax) & 0x07) == 0 && !(r.es == 0 && r.bx == 0);
    EXPECT_FALSE(present);
}

TEST(Interrupts, UnservedCallsSetCarryAndKeepRegisters) {
    struct Case {
        int intno;
        std::uint16_t ax;
    };
    const Case cases[] = {{.intno = 0x10, .ax = 0x0E41},
                          {.intno = 0x21, .ax = 0x4C00},
                          {.intno = 0x15, .ax = 0x8600},
                          {.intno = 0x13, .ax = 0x0000}};
    // One machine serves all four calls, so a refused call must also leave it able to refuse the
    // next.
    Bound b;
    for (const Case& c : cases) {
        Regs r;
        r.ax = c.ax;
        r.bx = 0x1234;
        int86x(c.intno, r);
        EXPECT_TRUE(r.carry) << c.intno << " " << c.ax;
        EXPECT_EQ(r.bx, 0x1234);
    }
}

TEST(CpuFlags, InterruptBitFollowsEnableAndDisable) {
    Bound b;
    // 0x0200 is the processor's interrupt enable flag. It is set on a new machine, and the serial
    // side has to follow the same switch.
    EXPECT_EQ(cpu_flags() & 0x0200, 0x0200);
    cpu_disable_interrupts();
    EXPECT_EQ(cpu_flags() & 0x0200, 0);
    EXPECT_FALSE(b.machine().serial.interrupts_enabled);
    cpu_enable_interrupts();
    EXPECT_EQ(cpu_flags() & 0x0200, 0x0200);
}

} // namespace
