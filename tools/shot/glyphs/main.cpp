// tl5glyphs OUT.json: the 256 glyphs of code page 437 as tl5shot draws
// them, for the web page's canvas: one JSON object, "glyphs" (256 x 16
// bytes, one a row, bit 7 the leftmost pixel) and "unicode" (the code point
// the screen log shows for each code). Built for the page, not installed.
#include "frontend/cp437.hpp"
#include "shot/console_font.hpp"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: tl5glyphs OUT.json\n", stderr);
        return 64;
    }
    shot::ConsoleFont font;
    for (const std::string& file : shot::ConsoleFont::default_files()) {
        std::string error;
        if (!font.add(file, error)) {
            std::fprintf(stderr, "tl5glyphs: %s\n", error.c_str());
            return 1;
        }
    }
    std::string glyphs, unicode;
    for (int code = 0; code < 256; ++code) {
        const char32_t cp = frontend::cp437_to_unicode(static_cast<std::uint8_t>(code));
        // 00h shows as a blank, as tl5shot draws it.
        for (const std::uint8_t row : font.glyph(cp == 0 ? U' ' : cp))
            glyphs += (glyphs.empty() ? "" : ",") + std::to_string(row);
        unicode += (code == 0 ? "" : ",") + std::to_string(static_cast<unsigned>(cp));
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "{\"glyphs\":[%s],\"unicode\":[%s]}\n", glyphs.c_str(), unicode.c_str());
    return std::fclose(out) == 0 ? 0 : 1;
}
