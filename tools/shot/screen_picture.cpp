/*
 * Turns a screen record into RGB pixels, cell by cell. draw_screen() splits each attribute byte
 * into colours and blink, takes the glyph from the font and sets each pixel of the cell to
 * foreground or background through put(). Picture::at() reads pixels back with the same offset
 * formula.
 */
#include "screen_picture.hpp"

#include "frontend/cp437.hpp"

namespace shot {

namespace {

constexpr std::array<Rgb, 16> PALETTE = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// The cursor of a VGA text mode: scan lines 14 and 15 of the cell.
constexpr int CURSOR_FIRST_LINE = 14;

// In 9-pixel cells the line-drawing characters C0h-DFh continue into the
// ninth column; every other character leaves it blank.
bool extends(char32_t cp) {
    const int code = frontend::cp437_from_unicode(cp);
    return code >= 0xC0 && code <= 0xDF;
}

// Rows lie without padding, 3 bytes a pixel: in a 640 pixel wide picture x = 2, y = 1 starts at
// byte (640 + 2) * 3 = 1926. The coordinates are not checked.
void put(Picture& p, int x, int y, const Rgb& c) {
    const std::size_t at = (static_cast<std::size_t>(y) * p.width + x) * 3;
    p.rgb[at] = c[0];
    p.rgb[at + 1] = c[1];
    p.rgb[at + 2] = c[2];
}

} // namespace

Rgb vga_colour(int index) {
    return PALETTE[static_cast<std::size_t>(index & 0x0F)];
}

Rgb Picture::at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

Picture draw_screen(const ScreenRecord& record, const ConsoleFont& font,
                    const DrawOptions& options) {
    Picture p;
    p.width = COLS * options.cell_width;
    p.height = ROWS * GLYPH_HEIGHT;
    p.rgb.assign(static_cast<std::size_t>(p.width) * p.height * 3, 0);
    for (int r = 0; r < ROWS; ++r)
        for (int c = 0; c < COLS; ++c) {
            const std::size_t i = static_cast<std::size_t>(r * COLS + c);
            const std::uint8_t a = record.attr[i];
            const Rgb fg = vga_colour(a & 0x0F);
            // Bit 7 is blink, so the background has three bits and reaches only the first 8
            // colours. Attribute 9E gives foreground 14, background 1 and blinking.
            const Rgb bg = vga_colour((a >> 4) & 0x07);
            const bool shown = options.blink_on || (a & 0x80) == 0;
            // A cursor position outside the screen matches no cell, so no cursor is drawn.
            const bool cursor = options.blink_on && record.cursor_visible &&
                                record.cursor_row == r && record.cursor_col == c;
            const char32_t cp = record.text[i];
            // A zero code point is drawn as a space, not as the box for missing glyphs.
            const Glyph& g = font.glyph(cp == 0 ? U' ' : cp);
            const bool ninth = options.cell_width == 9 && extends(cp);
            for (int y = 0; y < GLYPH_HEIGHT; ++y) {
                const std::uint8_t bits = shown ? g[static_cast<std::size_t>(y)] : 0;
                const bool under_cursor = cursor && y >= CURSOR_FIRST_LINE;
                for (int x = 0; x < options.cell_width; ++x) {
                    // Bit 7 is the leftmost pixel. The ninth column, x = 8, repeats bit 0 for
                    // characters that extend, so horizontal lines join across cells.
                    const bool on =
                        x < GLYPH_WIDTH ? (bits & (0x80 >> x)) != 0 : ninth && (bits & 0x01) != 0;
                    put(p, c * options.cell_width + x, r * GLYPH_HEIGHT + y,
                        on || under_cursor ? fg : bg);
                }
            }
        }
    return p;
}

} // namespace shot
