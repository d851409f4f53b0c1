// Code page 437's graphics on a terminal whose locale is not UTF-8: lines,
// corners, blocks and arrows through the terminal's own line-drawing set
// (the VT100 letters of terminfo's acsc: 'q' a horizontal line, 'l' the
// upper left corner...), double lines as single ones; other characters as
// the locale can write them, else '?'. Never raw UTF-8 bytes.
#pragma once

#include <string>
#include <string_view>

namespace frontend {

// The VT100 line-drawing letter that stands for a character; 0 for none.
char acs_letter(char32_t cp);

// The ASCII stand-in for a line-drawing letter, for a terminal without the
// set ('-' for 'q', '+' for a corner), as curses has them.
char acs_fallback(char letter);

// The terminal's line-drawing set as terminfo gives it (smacs, rmacs,
// acsc); empty where it has none.
struct LineDrawingSet {
    std::string start, end, pairs;
};

// A UTF-8 text as bytes for such a terminal, in the current C locale.
std::string narrow_text(std::string_view utf8, const LineDrawingSet& set);

// The character as the current locale writes it: true when it can.
bool locale_writes(char32_t cp);

} // namespace frontend
