// Keyboard services on the machine's key queue. Only the default handle 0
// exists.
#include "machine/machine.hpp"
#include "platform/os2.hpp"
#include "platform/process.hpp"

#include <chrono>

namespace {

// fbStatus bits of a key record.
constexpr BYTE KBDTRF_EXTENDED_CODE = 0x02;
constexpr BYTE KBDTRF_FINAL_CHAR_IN = 0x40;

// fsMask of the status record: echo on, ASCII (cooked) input.
constexpr USHORT KEYBOARD_ECHO_ON = 0x0001;
constexpr USHORT KEYBOARD_ASCII_MODE = 0x0008;

// Milliseconds since the keyboard was first used: the key record's time stamp.
// It must not come from the machine clock, which advances on every read.
ULONG time_stamp() {
    static const auto origin = std::chrono::steady_clock::now();
    return static_cast<ULONG>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now() - origin)
                                  .count());
}

} // namespace

USHORT KbdCharIn(KBDKEYINFO* pkbci, USHORT fWait, HKBD hkbd) {
    if (platform::injected_failure("KbdCharIn")) return ERROR_GEN_FAILURE;
    if (hkbd != 0) return ERROR_KBD_INVALID_HANDLE;
    if (fWait != IO_WAIT && fWait != IO_NOWAIT) return ERROR_KBD_INVALID_IOWAIT;
    machine::Machine& m = platform::current_machine();
    machine::KeyStroke key;
    bool got = true;
    if (fWait == IO_WAIT)
        key = m.read_key();
    else
        got = m.poll_key(key);
    *pkbci = KBDKEYINFO{};
    pkbci->fsState = m.keyboard.shift_state;
    pkbci->time = time_stamp();
    if (!got) return NO_ERROR; // no-wait read with an empty queue: no final character
    pkbci->chChar = key.ch;
    pkbci->chScan = key.scan;
    pkbci->fbStatus = KBDTRF_FINAL_CHAR_IN;
    if (key.ch == 0 || key.ch == 0xE0) pkbci->fbStatus |= KBDTRF_EXTENDED_CODE;
    return NO_ERROR;
}

USHORT KbdGetStatus(KBDINFO* pkbstKbdInfo, HKBD hkbd) {
    if (platform::injected_failure("KbdGetStatus")) return ERROR_GEN_FAILURE;
    if (hkbd != 0) return ERROR_KBD_INVALID_HANDLE;
    if (pkbstKbdInfo->cb < sizeof(KBDINFO)) return ERROR_KBD_INVALID_LENGTH;
    machine::Machine& m = platform::current_machine();
    m.poll();
    pkbstKbdInfo->cb = sizeof(KBDINFO);
    pkbstKbdInfo->fsMask = KEYBOARD_ECHO_ON | KEYBOARD_ASCII_MODE;
    pkbstKbdInfo->chTurnAround = '\r';
    pkbstKbdInfo->fsInterim = 0;
    pkbstKbdInfo->fsState = m.keyboard.shift_state;
    return NO_ERROR;
}
