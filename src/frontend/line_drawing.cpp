/*
 * Writes UTF-8 text for a locale that may lack its characters. Each box or symbol character is
 * mapped to a VT100 letter, and the letter to the terminal's own character or, failing that, to
 * ASCII. narrow_text ties the tables together and switches the line-drawing set on and off around
 * the runs that use it.
 */
#include "frontend/line_drawing.hpp"

#include "frontend/cp437.hpp"

#include <climits>
#include <cwchar>
#include <utility>

namespace frontend {

namespace {

// Code page 437's box and block characters, arrows and symbols that the
// VT100 set has.
constexpr std::pair<char32_t, char> LETTERS[] = {
    {U'─', 'q'}, {U'═', 'q'}, {U'│', 'x'}, {U'║', 'x'}, {U'┌', 'l'}, {U'╔', 'l'}, {U'╒', 'l'},
    {U'╓', 'l'}, {U'┐', 'k'}, {U'╗', 'k'}, {U'╕', 'k'}, {U'╖', 'k'}, {U'└', 'm'}, {U'╚', 'm'},
    {U'╘', 'm'}, {U'╙', 'm'}, {U'┘', 'j'}, {U'╝', 'j'}, {U'╛', 'j'}, {U'╜', 'j'}, {U'├', 't'},
    {U'╠', 't'}, {U'╞', 't'}, {U'╟', 't'}, {U'┤', 'u'}, {U'╣', 'u'}, {U'╡', 'u'}, {U'╢', 'u'},
    {U'┴', 'v'}, {U'╩', 'v'}, {U'╧', 'v'}, {U'╨', 'v'}, {U'┬', 'w'}, {U'╦', 'w'}, {U'╤', 'w'},
    {U'╥', 'w'}, {U'┼', 'n'}, {U'╬', 'n'}, {U'╪', 'n'}, {U'╫', 'n'}, {U'░', 'h'}, {U'▒', 'a'},
    {U'▓', 'a'}, {U'█', '0'}, {U'▄', '0'}, {U'▀', '0'}, {U'▌', '0'}, {U'▐', '0'}, {U'■', '0'},
    {U'►', '+'}, {U'→', '+'}, {U'◄', ','}, {U'←', ','}, {U'↑', '-'}, {U'▲', '-'}, {U'↓', '.'},
    {U'▼', '.'}, {U'♦', '`'}, {U'°', 'f'}, {U'±', 'g'}, {U'·', '~'}, {U'∙', '~'}, {U'•', '~'},
    {U'≤', 'y'}, {U'≥', 'z'}, {U'π', '{'}, {U'£', '}'},
};

// Has an entry for every letter used in LETTERS; a letter added there needs one here, or it is
// shown as a question mark.
constexpr std::pair<char, char> FALLBACKS[] = {
    {'q', '-'}, {'x', '|'}, {'l', '+'}, {'k', '+'}, {'m', '+'}, {'j', '+'},  {'t', '+'},
    {'u', '+'}, {'v', '+'}, {'w', '+'}, {'n', '+'}, {'h', '#'}, {'a', ':'},  {'0', '#'},
    {'+', '>'}, {',', '<'}, {'-', '^'}, {'.', 'v'}, {'`', '+'}, {'f', '\''}, {'g', '#'},
    {'~', 'o'}, {'y', '<'}, {'z', '>'}, {'{', '*'}, {'}', 'f'},
};

// The terminal's character for a letter: the one acsc pairs it with.
char terminal_char(const LineDrawingSet& set, char letter) {
    // Letters stand at even places, each followed by the terminal's character: in "qax3" the
    // letter x gives 3. An odd character at the end is ignored.
    for (std::size_t i = 0; i + 1 < set.pairs.size(); i += 2)
        if (set.pairs[i] == letter) return set.pairs[i + 1];
    return 0;
}

} // namespace

char acs_letter(char32_t cp) {
    for (const auto& [c, letter] : LETTERS)
        if (c == cp) return letter;
    return 0;
}

char acs_fallback(char letter) {
    for (const auto& [l, ascii] : FALLBACKS)
        if (l == letter) return ascii;
    return '?';
}

// Tries the conversion from a fresh state and discards the bytes; wcrtomb returns -1 for a
// character the locale cannot encode.
bool locale_writes(char32_t cp) {
    char buf[MB_LEN_MAX];
    std::mbstate_t state{};
    return std::wcrtomb(buf, static_cast<wchar_t>(cp), &state) != static_cast<std::size_t>(-1);
}

std::string narrow_text(std::string_view utf8, const LineDrawingSet& set) {
    std::string out;
    bool drawing = false; // inside start ... end
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp = 0;
        if (!decode_utf8(utf8, pos, cp)) {
            // Steps over a byte, so that invalid input cannot stall the loop.
            ++pos;
            cp = U'?';
        }
        const char letter = cp < 0x80 ? '\0' : acs_letter(cp);
        const char drawn = letter != 0 && !set.start.empty() ? terminal_char(set, letter) : '\0';
        // Switches only where a run begins or ends: two lines and an A give start, both line
        // characters, end, A. The switch must precede the character, or the A would be drawn from
        // the wrong set.
        if ((drawn != 0) != drawing) {
            out += drawing ? set.end : set.start;
            drawing = !drawing;
        }
        if (drawn != 0) {
            out += drawn;
        } else if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (letter != 0) {
            // Comes before the locale is asked, so such a character becomes ASCII even where the
            // locale could write it.
            out += acs_fallback(letter);
        } else if (locale_writes(cp)) {
            char buf[MB_LEN_MAX];
            std::mbstate_t state{};
            out.append(buf, std::wcrtomb(buf, static_cast<wchar_t>(cp), &state));
        } else {
            out += '?';
        }
    }
    // A text ending in a line must still switch back, or whatever is printed next would come out
    // as line drawing.
    if (drawing) out += set.end;
    return out;
}

} // namespace frontend
