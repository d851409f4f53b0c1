// What a Hayes-compatible modem keeps between commands: the settings of the
// letter commands and the S registers, with the factory values that ATZ and
// AT&F bring back.
#pragma once

#include "machine/serial/line_time.hpp"

#include <array>
#include <cstdint>

namespace machine {

// S0 to S12.
inline constexpr int S_REGISTERS = 13;

enum SRegister : int {
    S_RINGS_TO_ANSWER = 0, // auto-answer after this many rings; 0: never
    S_RING_COUNT = 1,      // rings of the call now ringing
    S_ESCAPE = 2,          // the escape character; above 127: no escape
    S_CR = 3,              // ends a command line, and result codes
    S_LF = 4,              // follows S3 in verbose result codes
    S_BACKSPACE = 5,       // takes back a character of a command line
    S_CARRIER_WAIT = 7,    // seconds a call may take to connect
    S_GUARD_TIME = 12,     // fiftieths of a second of quiet around +++
};

struct ModemSettings {
    bool echo = true;    // E1: command characters are echoed
    bool quiet = false;  // Q1: no result codes
    bool verbose = true; // V1: words; V0: numbers
    int result_set = 4;  // X0 to X4: which result codes are told apart
    int dcd_mode = 1;    // &C1: DCD follows the carrier; &C0: always on
    int dtr_mode = 2;    // &D0 ignore DTR, &D1 command mode, &D2 hang up, &D3 reset
    std::array<std::uint8_t, S_REGISTERS> s{0, 0, 43, 13, 10, 8, 2, 50, 2, 6, 14, 95, 50};

    Millis guard_time() const { return Millis(s[S_GUARD_TIME] * 20); }
    Millis carrier_wait() const { return Millis(s[S_CARRIER_WAIT] * 1000); }
};

} // namespace machine
