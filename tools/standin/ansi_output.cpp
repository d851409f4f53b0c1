/*
 * Builds the strings that place, colour and encode screen text. The functions keep no state and
 * send nothing; the caller joins and writes the results.
 */
#include "ansi_output.hpp"

#include "frontend/cp437.hpp"

namespace standin {

// The leading 0 resets earlier renditions, so the result depends on attr alone: 1Eh gives
// ESC[0;1;33;44m.
std::string sgr(std::uint8_t attr) {
    // ANSI colour numbers run red-green-blue, the attribute's bits blue-green-red.
    static constexpr int ANSI[] = {0, 4, 2, 6, 1, 5, 3, 7};
    std::string s = "\x1b[0";
    if (attr & 0x08) s += ";1";
    if (attr & 0x80) s += ";5";
    s += ";" + std::to_string(30 + ANSI[attr & 0x07]);
    s += ";" + std::to_string(40 + ANSI[(attr >> 4) & 0x07]);
    return s + "m";
}

std::string move_to(int row, int col) {
    return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}

std::string encoded(std::string_view cp437, Encoding encoding) {
    if (encoding == Encoding::Cp437) return std::string(cp437);
    std::string out;
    out.reserve(cp437.size());
    for (const char c : cp437) {
        const auto byte = static_cast<std::uint8_t>(c);
        // Printable ASCII is the same byte in UTF-8; control codes, 7Fh and the upper half go
        // through the table.
        if (byte >= 0x20 && byte < 0x7F)
            out += c;
        else
            frontend::append_utf8(out, frontend::cp437_to_unicode(byte));
    }
    return out;
}

} // namespace standin
