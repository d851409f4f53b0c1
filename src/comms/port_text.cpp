/*
 * Turns the typed port text into a PortRequest. Characters outside the permitted set are refused
 * first; a comma then selects the address form, with a hexadecimal address before the H and a
 * decimal number after the comma, while other text supplies its first run of digits as a decimal
 * number.
 */
#include "comms/port_text.hpp"

#include "driver/letter_case.hpp"
#include <cstring>

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_upper(char c) {
    return c >= 'A' && c <= 'Z';
}

bool safe_text(const char* text) {
    for (const char* p = text; *p != '\0'; ++p)
        if (!is_upper(*p) && !is_digit(*p) && *p != ',' && *p != ':') return false;
    return true;
}

// Decimal digits from p up to the first other character; false when the
// value does not fit below limit + 1.
bool read_decimal(const char* p, std::uint32_t limit, std::uint32_t& value) {
    value = 0;
    for (; is_digit(*p); ++p) {
        value = value * 10 + static_cast<std::uint32_t>(*p - '0');
        // Tested after each digit, so with a limit of 65535 value never passes 655359 and cannot
        // wrap, however long the text is.
        if (value > limit) return false;
    }
    return true;
}

constexpr std::size_t ADDRESS_CHARS = 5;

PortRequest read_address_form(const char* text) {
    PortRequest request{false, 0, true, 0};
    std::uint32_t after_comma = 0;
    // The limit keeps the number within int16_t. 2F8H,3 gives 3 here and 2F8 as the address.
    if (!read_decimal(std::strchr(text, ',') + 1, 0x7FFF, after_comma)) return request;
    const char* h = std::strchr(text, 'H');
    if (h == nullptr) return request;
    const auto length = static_cast<std::size_t>(h - text);
    if (length > ADDRESS_CHARS) return request;
    char address[ADDRESS_CHARS + 1] = {};
    std::memcpy(address, text, length);
    request.usable = true;
    request.number = hex_port_value(address);
    request.comma_number = static_cast<std::int16_t>(after_comma);
    return request;
}

} // namespace

std::uint16_t hex_port_value(char* text) {
    upper_case(text);
    std::uint16_t sum = 0;
    std::uint16_t weight = 1;
    // Works from the right: 2F8 gives 8 + 15 * 16 + 2 * 256 = 760.
    for (std::size_t i = std::strlen(text); i-- > 0;) {
        const char c = text[i];
        unsigned digit = 0;
        if (is_digit(c))
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return 1;
        sum = static_cast<std::uint16_t>(sum + digit * weight);
        // After the fourth digit 4096 * 16 wraps to 0, so digits further left add nothing.
        weight = static_cast<std::uint16_t>(weight * 16);
    }
    return text[0] == '\0' ? 1 : sum;
}

PortRequest read_port_text(const char* text) {
    if (!safe_text(text)) return PortRequest{false, 0, false, 0};
    if (std::strchr(text, ',') != nullptr) return read_address_form(text);
    const char* digits = text;
    while (*digits != '\0' && !is_digit(*digits)) ++digits;
    // COM2: yields 2, and 1016 yields the base address 0x3F8.
    std::uint32_t number = 0;
    if (*digits == '\0' || !read_decimal(digits, 0xFFFF, number))
        return PortRequest{false, 0, false, 0};
    return PortRequest{true, static_cast<std::uint16_t>(number), false, 0};
}
