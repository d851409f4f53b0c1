// The colour scheme question and its preview panels.
#pragma once

#include "platform/os2.hpp"

// Attributes of one preview panel: foregrounds in the low four bits,
// backgrounds in the high four bits.
struct SchemePreview {
    BYTE highlight_fg;
    BYTE text_fg;
    BYTE frame_fg;
    BYTE band_bg;
    BYTE panel_bg;
    BYTE status_bg;
};

// Draws one panel in rows 5 to 10 from left_column.
void draw_scheme_preview(int left_column, const SchemePreview& preview);

// Shows the four schemes and stores the chosen one in colour_scheme.
void choose_colour_scheme();
