/*
 * Turns a text attribute byte into a colour pair and curses-like flags. style_for splits the byte
 * into foreground, background and blink, and takes the pair from colour_pair. colour_pair and
 * colour_pair_count both build on foregrounds(), so pairs must be defined and looked up with the
 * same caps.
 */
#include "frontend/terminal_style.hpp"

namespace frontend {

namespace {

constexpr int BROWN = 6;

// Backgrounds that show dark text: green, cyan, brown and light grey.
bool light(int bg) {
    return bg == 2 || bg == 3 || bg == BROWN || bg == 7;
}

} // namespace

int foregrounds(const TerminalCaps& caps) {
    return caps.sixteen ? 16 : 8;
}

int curses_colour(int bios) {
    // Bits 1 and 3 stay and bits 0 and 2 change places: 1 becomes 4, and 6 becomes 3.
    return (bios & 0x0A) | ((bios & 1) << 2) | ((bios & 4) >> 2);
}

// One pair per background and foreground; pair 0 is the terminal's own.
short colour_pair(int fg, int bg, const TerminalCaps& caps) {
    const int fgs = foregrounds(caps);
    // With 8 foregrounds, 14 on 1 gives 1 + 8 + 6 = 15, the same pair as 6 on 1; only bold tells
    // them apart.
    return static_cast<short>(1 + bg * fgs + fg % fgs);
}

int colour_pair_count(const TerminalCaps& caps) {
    return BACKGROUNDS * foregrounds(caps);
}

CellStyle style_for(std::uint8_t attr, const TerminalCaps& caps) {
    const int fg = attr & 0x0F;
    const int bg = (attr >> 4) & 0x07;
    CellStyle s;
    s.blink = (attr & 0x80) != 0;
    if (caps.colour && !caps.mono_display) {
        s.pair = colour_pair(fg, bg, caps);
        s.bold = !caps.sixteen && (fg & 8) != 0;
        return s;
    }
    s.bold = (fg & 8) != 0;
    if (caps.mono_display) {
        if ((fg & 7) == 0 && bg == 0) {
            s.hidden = true;
        } else if ((fg & 7) == 0 && bg == 7) {
            s.reverse = true;
        } else if ((fg & 7) == 1 && bg == 0) {
            s.underline = true;
        }
        return s;
    }
    // The bright bit counts here: 77h is hidden, but 7Fh is bold and reverse.
    if (fg == bg) {
        s.hidden = true;
    } else if (light(bg)) {
        s.reverse = true;
    } else if ((fg & 7) == BROWN) {
        s.underline = true;
    }
    return s;
}

} // namespace frontend
