// Reading a typed port text: which number to check and what it sets.
#pragma once

#include <cstdint>

struct PortRequest {
    bool usable;               // false: reject without probing
    std::uint16_t number;      // port number or base address to check
    bool address_form;         // the text holds a comma, as in 2F8H,3
    std::int16_t comma_number; // the number after the comma (address form only)
};

// text is upper case. Only letters, digits, commas and colons are usable:
// the text ends up on a command line and in a batch file.
PortRequest read_port_text(const char* text);

// Upper-cases text in place and returns its 16-bit hexadecimal value, the
// last four digits counting; 1 when a character is not a hexadecimal digit
// (and for an empty text).
std::uint16_t hex_port_value(char* text);
