// Reading typed port texts: the number to check, the comma number, and the
// texts that are refused before any probe.
#include "comms/port_text.hpp"
#include "driver/letter_case.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// The value is the low 16 bits of the number, so "12345" gives 0x2345 and "FFFFF" gives 0xFFFF. An
// empty text or one with a non-hex character gives 1, not the part read so far: "2G8" is 1, not 2.
TEST(HexPortValue, ConvertsAndUpperCases) {
    struct Case {
        std::string text;
        std::uint16_t value;
    } cases[] = {
        {"2f8", 0x2F8}, {"3E8", 0x3E8}, {"0", 0}, {"FFFF", 0xFFFF}, {"12345", 0x2345}, {"XYZ", 1},
        {"2G8", 1},     {"", 1},        {"1", 1}, {"a0", 0xA0},     {"FFFFF", 0xFFFF},
    };
    for (auto& c : cases) {
        // The call rewrites its argument in place, so it gets a copy and c.text keeps the original
        // for the messages.
        std::string text = c.text;
        EXPECT_EQ(hex_port_value(text.data()), c.value) << c.text;
        for (char ch : text) EXPECT_FALSE(ch >= 'a' && ch <= 'z') << c.text;
    }
}

// A comma selects the address form, where the part before it must end in H and is read as hex.
// Without a comma the number is decimal and a tail such as the X in "COM1X" is ignored. Overflow
// differs too: "12345H,1" keeps its low 16 bits, while "COM65536" is refused.
TEST(ReadPortText, PlainAndAddressForms) {
    struct Case {
        const char* text;
        bool usable;
        std::uint16_t number;
        bool address_form;
        std::int16_t comma_number;
    } cases[] = {
        {"COM1", true, 1, false, 0},
        {"COM2", true, 2, false, 0},
        {"COM12", true, 12, false, 0},
        {"COM1X", true, 1, false, 0},
        {"1", true, 1, false, 0},
        {"COM1:", true, 1, false, 0},
        {"COM65535", true, 0xFFFF, false, 0},
        {"COM65536", false, 0, false, 0}, // does not fit: never wraps to a real port
        {"MODEM", false, 0, false, 0},
        {"", false, 0, false, 0},
        {"2F8H,3", true, 0x2F8, true, 3},
        {"XYZH,2", true, 1, true, 2},
        {"H,4", true, 1, true, 4},
        {"2F8H,", true, 0x2F8, true, 0},
        {"2F8H,3X", true, 0x2F8, true, 3},
        {"12345H,1", true, 0x2345, true, 1},
        {"123456H,1", false, 0, true, 0}, // more than five address characters
        {"2F8,3", false, 0, true, 0},     // no H
        {"3H,99999", false, 0, true, 0},  // comma number beyond the field
        {"3H,32767", true, 3, true, 32767},
    };
    for (const auto& c : cases) {
        const PortRequest r = read_port_text(c.text);
        EXPECT_EQ(r.usable, c.usable) << c.text;
        // A refused text is compared on usable alone.
        if (!c.usable) continue;
        EXPECT_EQ(r.number, c.number) << c.text;
        EXPECT_EQ(r.address_form, c.address_form) << c.text;
        EXPECT_EQ(r.comma_number, c.comma_number) << c.text;
    }
}

// The tail of a port text is ignored for its value but still checked: "COM1X" is accepted, "COM1."
// is not.
TEST(ReadPortText, RefusesCharactersUnsafeOnACommandLine) {
    for (const char* text :
         {"COM1\"", "COM1%", "COM1<", "COM1>", "COM1|", "COM1&", "COM1^", "COM 1", "\"COM1", "%1",
          "2F8H,3&", "COM1;", "COM1\\", "COM1.", "COM1-", "COM1\x80"})
        EXPECT_FALSE(read_port_text(text).usable) << text;
}

TEST(UpperCase, OnlyAsciiLetters) {
    // An array, because upper_case writes into it. The escape ends before z, which is no hex
    // digit, so the bytes are 81h and 'z'.
    char text[] = "com1:\x81z";
    upper_case(text);
    EXPECT_STREQ(text, "COM1:\x81Z");
}

} // namespace
