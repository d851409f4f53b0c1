// A screen record drawn as a VGA shows its text mode: 8 x 16 glyphs in
// cells 8 or 9 pixels wide (640 or 720 x 400), the 16 colours of the
// attribute bytes with bit 7 as blink, and the underline cursor.
#pragma once

#include "console_font.hpp"
#include "screen_record.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace shot {

using Rgb = std::array<std::uint8_t, 3>;

// The VGA's default palette for the 16 text colours.
Rgb vga_colour(int index);

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb; // rows top to bottom, 3 bytes a pixel
    Rgb at(int x, int y) const;
};

struct DrawOptions {
    int cell_width = 8; // 8: 640 x 400; 9: 720 x 400
    // The blink phase drawn: on shows blinking cells and the cursor, off
    // shows blinking characters as their background and no cursor.
    bool blink_on = true;
};

Picture draw_screen(const ScreenRecord& record, const ConsoleFont& font,
                    const DrawOptions& options);

} // namespace shot
