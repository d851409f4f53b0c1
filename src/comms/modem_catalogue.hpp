// The built-in catalogue of modems and communications devices.
#pragma once

#include <cstdint>

enum DeviceClass : std::uint16_t { DosSystemOnly = 1, DosVersionOnly = 2, AnyVersion = 3 };
enum DialRule : std::uint16_t { Tone = 1, Pulse = 2, Ask = 3 };

struct ModemRecord {
    char name[40];
    std::int32_t dos_baud; // 0: ask
    std::int32_t os2_baud; // 0: ask
    std::uint16_t notice;  // non-zero: the hand-off writes the modem notice file
    std::uint16_t device_class;
    std::uint16_t dial_rule;
    char port_text[6]; // "RP": ask for the port
};

constexpr int MODEM_COUNT = 62;
constexpr int MODEM_PAGE = 15;

extern const ModemRecord modem_catalogue[MODEM_COUNT];
