// How a text attribute looks on a terminal. The BIOS numbers colours with
// blue in bit 0 and red in bit 2, curses the other way round; bright
// foregrounds need 16 colours or the bold attribute.
#pragma once

#include <cstdint>

namespace frontend {

struct TerminalCaps {
    bool colour = false;       // drawn in colour: the terminal has colours, NO_COLOR is unset
    bool sixteen = false;      // 16 foreground colours and 128 colour pairs or more
    bool mono_display = false; // the emulated display is a monochrome one
};

struct CellStyle {
    short pair = 0; // colour pair, 0: the terminal's default
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool underline = false;
    bool hidden = false; // show a blank: the text is invisible in this attribute
    bool operator==(const CellStyle&) const = default;
};

// A BIOS colour number (0 to 15) as a curses colour number.
int curses_colour(int bios);

// Eight backgrounds (the attribute's top bit is blink); sixteen foregrounds
// where the terminal has bright colours, eight where bold stands in.
constexpr int BACKGROUNDS = 8;
int foregrounds(const TerminalCaps& caps);

// The colour pair used for a foreground (0 to 15) on a background (0 to 7),
// numbered from 1; the terminal front end defines them all at start.
short colour_pair(int fg, int bg, const TerminalCaps& caps);
int colour_pair_count(const TerminalCaps& caps);

// Colour: the attribute's colours, bright through the terminal's bright
// colours or, with 8 colours only, bold; bit 7 as blink. A monochrome
// display: as a monochrome adapter shows it (underline for foreground 1,
// reverse for 70h, nothing for black on black, bold for bright). A colour
// display drawn without colours: nothing where the foreground is the
// background, reverse on a light background, bold for bright, underline
// for brown and yellow (the highlight colour).
CellStyle style_for(std::uint8_t attr, const TerminalCaps& caps);

} // namespace frontend
