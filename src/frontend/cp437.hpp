// Code page 437 to Unicode through our own table: iconv's CP437 turns
// 01h-1Fh into control characters, the screen shows them as graphics.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace frontend {

char32_t cp437_to_unicode(std::uint8_t code);
// The code page 437 code that shows this character, -1 when none does
// (a blank maps to 20h, never to 00h).
int cp437_from_unicode(char32_t cp);

void append_utf8(std::string& out, char32_t cp);
std::string cp437_to_utf8(std::string_view bytes);
// Decodes one character at pos and moves pos past it; false for a byte
// sequence that is not UTF-8 (pos is then unchanged).
bool decode_utf8(std::string_view text, std::size_t& pos, char32_t& cp);

} // namespace frontend
