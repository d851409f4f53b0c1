/*
 * Makes outside text fit for a one-line message. The input is cut into pieces, each a valid UTF-8
 * sequence or one bad byte, and a piece is either copied or spelled out by escape(); print_error()
 * sends its message through this.
 */
#include "cli/printable.hpp"

#include <cstdio>

namespace cli {

namespace {

// The length of the valid UTF-8 sequence at the start of s, 0 if there is none.
std::size_t utf8_length(std::string_view s) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(0);
    std::size_t n;
    char32_t min;
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (s.size() < n) return 0;
    // The mask keeps the lead byte's payload: 0x1F for n = 2, 0x0F for 3, 0x07 for 4. C3 A9 gives
    // 3, then 3 << 6 | 0x29 = 0xE9.
    char32_t cp = lead & (0x7F >> n);
    for (std::size_t i = 1; i < n; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    // Overlong forms fall below min: E0 80 80 decodes to 0, under 0x800. Surrogates are not valid
    // UTF-8 either.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

bool is_control(std::string_view seq) {
    const auto lead = static_cast<unsigned char>(seq[0]);
    if (seq.size() == 1) return lead < 0x20 || lead == 0x7F;
    // U+0080 ... U+009F are C2 80 ... C2 9F.
    return seq.size() == 2 && lead == 0xC2 && static_cast<unsigned char>(seq[1]) <= 0x9F;
}

void escape(std::string& out, unsigned char c) {
    switch (c) {
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: {
        static constexpr char HEX[] = "0123456789ABCDEF";
        out += "\\x";
        out += HEX[c >> 4];
        out += HEX[c & 0xF];
    }
    }
}

} // namespace

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const std::size_t n = utf8_length(text);
        // A bad byte is taken alone, so decoding resumes at the next byte and text shrinks on each
        // pass.
        const std::string_view seq = text.substr(0, n == 0 ? 1 : n);
        if (n == 0 || is_control(seq))
            for (const char c : seq) escape(out, static_cast<unsigned char>(c));
        else
            out += seq;
        text.remove_prefix(seq.size());
    }
    return out;
}

void print_error(std::string_view program, std::string_view message) {
    // Only the message is escaped; the newline is added afterwards and stays a real one.
    const std::string line = std::string(program) + ": " + printable(message) + "\n";
    std::fputs(line.c_str(), stderr);
}

} // namespace cli
