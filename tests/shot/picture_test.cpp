// tl5shot: the cells of a record drawn in the colours of their attributes,
// with glyphs of the console fonts, checked by reading the PNG back with
// libpng.
#include "frontend/cp437.hpp"
#include "shot/console_font.hpp"
#include "shot/screen_picture.hpp"
#include "support/host_run.hpp"
#include "support/tool_run.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <vector>

namespace {

shot::ConsoleFont default_font() {
    shot::ConsoleFont font;
    std::string error;
    for (const std::string& f : shot::ConsoleFont::default_files())
        EXPECT_TRUE(font.add(f, error)) << error;
    return font;
}

shot::ScreenRecord blank_record() {
    shot::ScreenRecord r;
    r.text.fill(U' ');
    r.attr.fill(0x07);
    return r;
}

// Pixel counts of one cell: how many show the foreground colour.
int lit(const shot::Picture& p, int row, int col, int cell_width, const shot::Rgb& fg) {
    int n = 0;
    for (int y = 0; y < shot::GLYPH_HEIGHT; ++y)
        for (int x = 0; x < cell_width; ++x)
            n += p.at(col * cell_width + x, row * shot::GLYPH_HEIGHT + y) == fg;
    return n;
}

TEST(ScreenPicture, EveryCodePage437CharacterHasAGlyph) {
    const shot::ConsoleFont font = default_font();
    for (int code = 1; code < 256; ++code)
        EXPECT_TRUE(font.has(frontend::cp437_to_unicode(static_cast<std::uint8_t>(code)))) << code;
}

TEST(ScreenPicture, CellsTakeTheColoursOfTheirAttributes) {
    const shot::ConsoleFont font = default_font();
    shot::ScreenRecord r = blank_record();
    r.text[0] = U'A';
    r.attr[0] = 0x1E; // yellow on blue
    r.text[1] = U'B';
    r.attr[1] = 0x9E; // the same, blinking
    r.text[2] = U'─'; // C4h: continues into a ninth column
    r.text[3] = U'x';
    r.attr[3] = 0x4F;
    r.cursor_row = 0;
    r.cursor_col = 3;
    r.cursor_visible = true;
    const shot::Rgb blue = shot::vga_colour(1), yellow = shot::vga_colour(14);
    const shot::Rgb red = shot::vga_colour(4), white = shot::vga_colour(15);

    shot::Picture p = shot::draw_screen(r, font, {});
    ASSERT_EQ(p.width, 640);
    ASSERT_EQ(p.height, 400);
    EXPECT_EQ(p.at(0, 0), blue);
    EXPECT_GT(lit(p, 0, 0, 8, yellow), 10);
    EXPECT_EQ(lit(p, 0, 0, 8, yellow) + lit(p, 0, 0, 8, blue), 8 * 16);
    EXPECT_GT(lit(p, 0, 1, 8, yellow), 10); // blink phase on: shown
    // The cursor: the two bottom scan lines in the foreground colour.
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(p.at(3 * 8 + x, 15), white);
        EXPECT_EQ(p.at(3 * 8 + x, 14), white);
    }
    EXPECT_EQ(p.at(3 * 8, 0), red);
    EXPECT_EQ(p.at(79 * 8, 399), shot::vga_colour(0));

    shot::DrawOptions off;
    off.blink_on = false;
    p = shot::draw_screen(r, font, off);
    EXPECT_EQ(lit(p, 0, 1, 8, yellow), 0) << "blink phase off: background only";
    EXPECT_GT(lit(p, 0, 0, 8, yellow), 10);
    EXPECT_EQ(p.at(3 * 8, 15), red) << "no cursor in the off phase";

    shot::DrawOptions wide;
    wide.cell_width = 9;
    p = shot::draw_screen(r, font, wide);
    ASSERT_EQ(p.width, 720);
    const shot::Rgb grey = shot::vga_colour(7);
    int line_row = -1;
    for (int y = 0; y < 16 && line_row < 0; ++y)
        if (p.at(2 * 9 + 7, y) == grey) line_row = y;
    ASSERT_GE(line_row, 0);
    EXPECT_EQ(p.at(2 * 9 + 8, line_row), grey) << "the line goes on into the ninth column";
    for (int y = 0; y < 16; ++y) EXPECT_EQ(p.at(8, y), blue) << "A leaves its ninth column blank";
}

// The program on the built host's last screen, through the PNG file.
TEST(ScreenPicture, ProgramDrawsARecordOfARun) {
    auto r = tl5test::run_host({}, "Up Enter Enter Enter");
    ASSERT_EQ(r.status, 65) << r.describe();
    const std::string work = r.dir->path();
    const auto drawn = tl5test::run_tool("tl5shot", {"screen-log.jsonl", "out.png"}, work);
    ASSERT_EQ(drawn.status, 0) << drawn.err;

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, (work + "/out.png").c_str()), 0);
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr), 0);
    ASSERT_EQ(image.width, 640u);
    ASSERT_EQ(image.height, 400u);
    // Every pixel of a cell is its foreground or its background colour, and
    // the top scan line of a cell holding a blank is its background.
    const tl5test::ScreenShot& last = r.screens.back();
    for (int row = 0; row < 25; ++row)
        for (int col = 0; col < 80; ++col) {
            const std::uint8_t a = last.attr(row, col);
            const shot::Rgb fg = shot::vga_colour(a & 0x0F), bg = shot::vga_colour((a >> 4) & 7);
            for (int y = 0; y < 16; y += 5)
                for (int x = 0; x < 8; x += 3) {
                    const std::size_t at =
                        (static_cast<std::size_t>(row * 16 + y) * 640 + col * 8 + x) * 3;
                    const shot::Rgb got = {pixels[at], pixels[at + 1], pixels[at + 2]};
                    ASSERT_TRUE(got == fg || got == bg) << row << "," << col;
                    if (last.text(row, col, 1) == " " && y == 0) {
                        ASSERT_EQ(got, bg) << row << "," << col;
                    }
                }
        }

    EXPECT_EQ(
        tl5test::run_tool("tl5shot", {"screen-log.jsonl", "x.png", "--seq", "999"}, work).status,
        1);
    EXPECT_EQ(tl5test::run_tool("tl5shot", {"screen-log.jsonl"}, work).status, 64);
}

} // namespace
