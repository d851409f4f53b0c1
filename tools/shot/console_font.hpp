// 8 x 16 glyphs from console fonts in the PC Screen Font format (version 1,
// gzip-compressed as Debian ships them), looked up by Unicode code point
// through each font's own table. Several fonts can be stacked: a glyph
// missing from the first is taken from the next.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace shot {

constexpr int GLYPH_WIDTH = 8;
constexpr int GLYPH_HEIGHT = 16;

using Glyph = std::array<std::uint8_t, GLYPH_HEIGHT>; // one byte per row, bit 7 leftmost

class ConsoleFont {
  public:
    // Adds a font file; false with error set when it cannot be read or is
    // no 8 x 16 font with a Unicode table.
    bool add(const std::string& path, std::string& error);

    // The glyph of a code point; a hollow box when no font has one.
    const Glyph& glyph(char32_t cp) const;
    bool has(char32_t cp) const;

    // The fonts the console-setup package installs that cover code page 437
    // together, in the order to search them.
    static std::vector<std::string> default_files();

  private:
    const Glyph* find(char32_t cp) const;

    std::vector<std::vector<Glyph>> fonts_;
    std::vector<std::map<char32_t, std::size_t>> tables_;
};

} // namespace shot
