/*
 * Paints a miniature screen, 17 cells wide on rows 5 to 10, in the colours of one scheme. Each
 * attribute is a foreground ORed with a background. Later writes cover earlier ones, so the order
 * matters: blank panel, frame, status row, text, then the band and highlights.
 */
#include "console/screen.hpp"
#include "destination/colour_scheme.hpp"

namespace {

// Stands for a character of text in the miniature.
constexpr char TEXT = Cp437::ALMOST_EQUAL;

void cells(int row, int column, char ch, BYTE attr, int count) {
    put_cells(row, column, ch, attr, count);
}

} // namespace

void draw_scheme_preview(int c, const SchemePreview& p) {
    // Foreground 0x0F on panel 0x10 gives 0x1F.
    const auto frame = static_cast<BYTE>(p.frame_fg | p.panel_bg);
    for (int row = 5; row <= 9; ++row) cells(row, c, ' ', p.panel_bg, 17);
    cells(5, c + 1, Cp437::HORIZONTAL, frame, 16);
    cells(9, c + 1, Cp437::HORIZONTAL, frame, 16);
    for (int row = 6; row <= 8; ++row) {
        cells(row, c, Cp437::VERTICAL, frame, 1);
        cells(row, c + 16, Cp437::VERTICAL, frame, 1);
    }
    // The edges above run to c + 16, so the right-hand corners must be drawn after them.
    cells(5, c, Cp437::TOP_LEFT, frame, 1);
    cells(5, c + 16, Cp437::TOP_RIGHT, frame, 1);
    cells(9, c, Cp437::BOTTOM_LEFT, frame, 1);
    cells(9, c + 16, Cp437::BOTTOM_RIGHT, frame, 1);
    cells(10, c, ' ', p.status_bg, 17);

    const auto text = static_cast<BYTE>(p.text_fg | p.panel_bg);
    cells(5, c + 3, TEXT, text, 3);
    cells(7, c + 3, TEXT, text, 6);
    const auto status_text = static_cast<BYTE>(p.text_fg | p.status_bg);
    cells(10, c + 3, TEXT, status_text, 2);
    cells(10, c + 15, TEXT, status_text, 2);

    // Covers c + 1 to c + 15, leaving the side lines at c and c + 16 intact; the highlighted text
    // then goes on top.
    cells(6, c + 1, ' ', p.band_bg, 15);
    cells(6, c + 2, TEXT, static_cast<BYTE>(p.highlight_fg | p.band_bg), 6);
    cells(7, c + 2, TEXT, static_cast<BYTE>(p.highlight_fg | p.panel_bg), 1);
    cells(10, c, TEXT, static_cast<BYTE>(p.highlight_fg | p.status_bg), 3);

    cells(7, c + 12, TEXT, frame, 1);
    cells(7, c + 11, ':', frame, 1);
}
