/*
 * Checks the OS/2 keyboard calls against the machine's key queue. Keys pushed into the queue come
 * out through KbdCharIn in order; when it is empty, a waiting call asks the front end for a key
 * and a non-waiting one returns without. Taking an Ins key flips a bit in the shift state, which
 * KbdGetStatus reports from the same keyboard.
 */
#include "device_fixture.hpp"
#include "platform/os2.hpp"

#include <gtest/gtest.h>

using devices_test::Bound;
using machine::KeyStroke;

namespace {

// The structure's size must be filled in first, or the call is refused. Each call also polls the
// front end.
USHORT shift_state() {
    KBDINFO info{};
    info.cb = sizeof info;
    EXPECT_EQ(KbdGetStatus(&info, 0), NO_ERROR);
    return info.fsState;
}

TEST(KbdCharIn, WaitReadsQueuedKeysAndFlagsExtendedOnes) {
    struct Case {
        KeyStroke key;
        BYTE status;
    };
    // 0x40 means a key was read and 0x02 marks an extended one. The character decides that, being
    // 0x00 or 0xE0; keypad Enter has 0xE0 as its scan code and stays at 0x40.
    const Case cases[] = {
        {{'y', 21}, 0x40},  {{'Y', 21}, 0x40},  {{0x0D, 0xE0}, 0x40},
        {{0x00, 72}, 0x42}, {{0xE0, 80}, 0x42},
    };
    Bound b;
    // All keys are queued before the first read, which tests their order and lets the wait count
    // stay 0.
    for (const Case& c : cases) b.machine().keyboard.push(c.key);
    for (const Case& c : cases) {
        KBDKEYINFO info{};
        ASSERT_EQ(KbdCharIn(&info, IO_WAIT, 0), NO_ERROR);
        EXPECT_EQ(info.chChar, c.key.ch);
        EXPECT_EQ(info.chScan, c.key.scan);
        EXPECT_EQ(info.fbStatus, c.status);
    }
    EXPECT_EQ(b.fe.waits, 0);
}

TEST(KbdCharIn, WaitWithAnEmptyQueueAsksTheFrontEnd) {
    Bound b;
    // The queue stays empty, so this key can arrive only through wait_for_key.
    b.fe.script = {{'a', 30}};
    KBDKEYINFO info{};
    ASSERT_EQ(KbdCharIn(&info, IO_WAIT, 0), NO_ERROR);
    EXPECT_EQ(info.chScan, 30);
    EXPECT_EQ(b.fe.waits, 1);
    // Script exhausted: the front end ends the host.
    EXPECT_THROW(KbdCharIn(&info, IO_WAIT, 0), machine::HostExit);
}

TEST(KbdCharIn, NoWaitReturnsWithoutAKeyWhenNoneIsThere) {
    Bound b;
    KBDKEYINFO info{};
    // A leftover value that proves the call clears the field when there is no key.
    info.chScan = 99;
    ASSERT_EQ(KbdCharIn(&info, IO_NOWAIT, 0), NO_ERROR);
    EXPECT_EQ(info.fbStatus & 0x40, 0);
    EXPECT_EQ(info.chScan, 0);
    EXPECT_EQ(b.fe.waits, 0);
    EXPECT_GE(b.fe.polls, 1);

    b.machine().keyboard.push({'q', 16});
    ASSERT_EQ(KbdCharIn(&info, IO_NOWAIT, 0), NO_ERROR);
    EXPECT_EQ(info.fbStatus & 0x40, 0x40);
    EXPECT_EQ(info.chScan, 16);
}

TEST(KbdCharIn, InsFlipsTheInsertToggleWhenTaken) {
    Bound b;
    EXPECT_EQ(shift_state(), 0);
    b.machine().keyboard.push({0, 82});
    b.machine().keyboard.push({0xE0, 82});
    b.machine().keyboard.push({'.', 83}); // keypad '.' is not Del
    EXPECT_EQ(shift_state(), 0) << "a key still in the queue changes nothing";

    // The first Ins turns the bit on and the second, with its 0xE0 prefix, turns it off. Scan code
    // 83 is not Ins and leaves it off.
    const USHORT expected[] = {0x0080, 0x0000, 0x0000};
    for (USHORT want : expected) {
        KBDKEYINFO info{};
        KbdCharIn(&info, IO_WAIT, 0);
        EXPECT_EQ(info.fsState, want);
        EXPECT_EQ(shift_state(), want);
    }
}

TEST(KbdGetStatus, KeepsOtherShiftBitsAndPolls) {
    Bound b;
    b.machine().keyboard.shift_state = 0x0020 | 0x0080; // Num Lock and Insert
    // The count is taken just before the call, so earlier polls do not matter.
    const int polls = b.fe.polls;
    EXPECT_EQ(shift_state(), 0x00A0);
    EXPECT_GT(b.fe.polls, polls);
}

TEST(KbdErrors, BadArgumentsAreRefused) {
    Bound b;
    b.machine().keyboard.push({'a', 30});
    KBDKEYINFO key{};
    // Handle 1 is refused, and so is 2 as a wait mode; the queue size below shows that both checks
    // come before a key is taken.
    EXPECT_NE(KbdCharIn(&key, IO_WAIT, 1), NO_ERROR);
    EXPECT_NE(KbdCharIn(&key, 2, 0), NO_ERROR);
    EXPECT_EQ(b.machine().keyboard.size(), 1u) << "a refused call takes no key";
    KBDINFO info{};
    // Too small for the structure, so the status call must fail even with a good handle.
    info.cb = 4;
    EXPECT_NE(KbdGetStatus(&info, 0), NO_ERROR);
    info.cb = sizeof info;
    EXPECT_NE(KbdGetStatus(&info, 3), NO_ERROR);
}

} // namespace
