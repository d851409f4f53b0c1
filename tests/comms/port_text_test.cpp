// Reading typed port texts: the number to check, the comma number, and the
// texts that are refused before any probe.
#include "comms/port_text.hpp"
#include "driver/letter_case.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HexPortValue, ConvertsAndUpperCases) {
    struct Case {
        std::string text;
        // An unreadable or empty text gives 1, the same as the text "1", so the result alone does
        // not show an error. Five digits keep the low 16 bits: 12345 gives 0x2345.
        std::uint16_t value;
    } cases[] = {
        {"2f8", 0x2F8}, {"3E8", 0x3E8}, {"0", 0}, {"FFFF", 0xFFFF}, {"12345", 0x2345}, {"XYZ", 1},
        {"2G8", 1},     {"", 1},        {"1", 1}, {"a0", 0xA0},     {"FFFFF", 0xFFFF},
    };
    for (auto& c : cases) {
        // The conversion upper-cases the buffer it is given, so it works on a copy and the row
        // keeps the original for messages.
        std::string text = c.text;
        EXPECT_EQ(hex_port_value(text.data()), c.value) << c.text;
        for (char ch : text) EXPECT_FALSE(ch >= 'a' && ch <= 'z') << c.text;
    }
}

TEST(ReadPortText, PlainAndAddressForms) {
    struct Case {
        const char* text;
        bool usable = false;
        // Decimal in a plain name, hexadecimal before H: COM12 gives 12, 2F8H,3 gives 0x2F8. A
        // letter after the digits is ignored, as in COM1X.
        std::uint16_t number = 0;
        bool address_form = false;
        // Signed 16 bits: 32767 is the largest value the field holds, and 99999 makes the whole
        // text unusable rather than wrapping.
        std::int16_t comma_number = 0;
    } cases[] = {
        {.text = "COM1", .usable = true, .number = 1},
        {.text = "COM2", .usable = true, .number = 2},
        {.text = "COM12", .usable = true, .number = 12},
        {.text = "COM1X", .usable = true, .number = 1},
        {.text = "1", .usable = true, .number = 1},
        {.text = "COM1:", .usable = true, .number = 1},
        {.text = "COM65535", .usable = true, .number = 0xFFFF},
        {.text = "COM65536"}, // does not fit: never wraps to a real port
        {.text = "MODEM"},
        {.text = ""},
        {.text = "2F8H,3",
         .usable = true,
         .number = 0x2F8,
         .address_form = true,
         .comma_number = 3},
        {.text = "XYZH,2", .usable = true, .number = 1, .address_form = true, .comma_number = 2},
        {.text = "H,4", .usable = true, .number = 1, .address_form = true, .comma_number = 4},
        {.text = "2F8H,", .usable = true, .number = 0x2F8, .address_form = true, .comma_number = 0},
        {.text = "2F8H,3X",
         .usable = true,
         .number = 0x2F8,
         .address_form = true,
         .comma_number = 3},
        {.text = "12345H,1",
         .usable = true,
         .number = 0x2345,
         .address_form = true,
         .comma_number = 1},
        {.text = "123456H,1", .address_form = true}, // more than five address characters
        {.text = "2F8,3", .address_form = true},     // no H
        {.text = "3H,99999", .address_form = true},  // comma number beyond the field
        {.text = "3H,32767",
         .usable = true,
         .number = 3,
         .address_form = true,
         .comma_number = 32767},
    };
    for (const auto& c : cases) {
        const PortRequest r = read_port_text(c.text);
        EXPECT_EQ(r.usable, c.usable) << c.text;
        // For a refused text the other fields are left open, so the address_form given in those
        // rows is not compared.
        if (!c.usable) continue;
        EXPECT_EQ(r.number, c.number) << c.text;
        EXPECT_EQ(r.address_form, c.address_form) << c.text;
        EXPECT_EQ(r.comma_number, c.comma_number) << c.text;
    }
}

TEST(ReadPortText, RefusesCharactersUnsafeOnACommandLine) {
    // The characters are refused wherever they stand: first in %1, last in COM1%, and after the
    // comma number in 2F8H,3&, where an X would be ignored.
    for (const char* text :
         {"COM1\"", "COM1%", "COM1<", "COM1>", "COM1|", "COM1&", "COM1^", "COM 1", "\"COM1", "%1",
          "2F8H,3&", "COM1;", "COM1\\", "COM1.", "COM1-", "COM1\x80"})
        EXPECT_FALSE(read_port_text(text).usable) << text;
}

TEST(UpperCase, OnlyAsciiLetters) {
    // Byte 0x81 has to pass unchanged, and the z behind it shows that the conversion carries on
    // past it.
    char text[] = "com1:\x81z";
    upper_case(text);
    EXPECT_STREQ(text, "COM1:\x81Z");
}

} // namespace
