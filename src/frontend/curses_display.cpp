#include "frontend/curses_display.hpp"

#include "frontend/cp437.hpp"
#include "frontend/line_drawing.hpp"
#include "frontend/terminal_signals.hpp"

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <curses.h>
#include <langinfo.h>
#include <stdexcept>
#include <string_view>
#include <sys/ioctl.h>
#include <unistd.h>

namespace frontend {

namespace {

// The locale names UTF-8 (LC_ALL, else LC_CTYPE, else LANG).
bool named_utf8() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* v = std::getenv(name);
        if (v == nullptr || v[0] == '\0') continue;
        std::string s(v);
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s.find("utf-8") != std::string::npos || s.find("utf8") != std::string::npos;
    }
    return false;
}

// The person's locale says what the terminal takes. One that names UTF-8
// but is not installed still means a UTF-8 terminal.
bool use_terminal_locale() {
    if (std::setlocale(LC_ALL, "") == nullptr && named_utf8()) std::setlocale(LC_CTYPE, "C.UTF-8");
    return std::string_view(nl_langinfo(CODESET)) == "UTF-8";
}

// TERM for a message (the host makes messages printable).
std::string term_name() {
    const char* term = std::getenv("TERM");
    return term == nullptr ? "" : term;
}

bool no_color() {
    const char* v = std::getenv("NO_COLOR");
    return v != nullptr && v[0] != '\0';
}

} // namespace

CursesDisplay::CursesDisplay(bool mono_display) {
    utf8_ = use_terminal_locale();
    if (tcgetattr(STDIN_FILENO, &saved_) != 0)
        throw std::runtime_error("stdin is not a terminal (use --headless)");
    open_output();
    try {
        info_ = read_terminal_info(nullptr, fileno(out_));
        if (!info_.known)
            throw std::runtime_error("TERM=" + term_name() +
                                     ": unknown terminal type (set TERM, or use --headless)");
        if (!info_.addressable)
            throw std::runtime_error("TERM=" + term_name() +
                                     ": this terminal cannot move the cursor (use --headless)");
        start_curses(mono_display);
    } catch (...) {
        if (own_out_) std::fclose(out_);
        throw;
    }
}

CursesDisplay::~CursesDisplay() {
    close({});
    if (own_out_) std::fclose(out_);
}

// Dialog-style: with stdout redirected the screen still goes to the person,
// on the controlling terminal.
void CursesDisplay::open_output() {
    if (isatty(STDOUT_FILENO) != 0) return;
    out_ = std::fopen("/dev/tty", "w");
    if (out_ == nullptr)
        throw std::runtime_error("stdout is not a terminal and there is no /dev/tty (use "
                                 "--headless)");
    own_out_ = true;
}

void CursesDisplay::start_curses(bool mono_display) {
    if (newterm(nullptr, out_, stdin) == nullptr)
        throw std::runtime_error("cannot use this terminal (TERM=" + term_name() + ")");
    active_ = true;
    install_terminal_signals(STDIN_FILENO, saved_, fileno(out_));
    raw();
    noecho();
    nonl();
    // The terminal sends the keys its description names (keypad transmit
    // mode); they are decoded from the bytes, see terminal_keys.
    keypad(stdscr, TRUE);
    caps_.mono_display = mono_display;
    if (!mono_display && !no_color() && info_.colours >= 8 && has_colors()) {
        start_color();
        caps_.colour = true;
        caps_.sixteen = COLORS >= 16 && COLOR_PAIRS > colour_pair_count(TerminalCaps{true, true});
        for (int bg = 0; bg < BACKGROUNDS; ++bg)
            for (int fg = 0; fg < foregrounds(caps_); ++fg)
                init_pair(colour_pair(fg, bg, caps_), static_cast<short>(curses_colour(fg)),
                          static_cast<short>(curses_colour(bg)));
    }
    put(info_.title_save);
}

int CursesDisplay::escape_delay_ms() const {
    return get_escdelay();
}

void CursesDisplay::put(const std::string& bytes) const {
    if (bytes.empty()) return;
    std::fflush(out_);
    if (write(fileno(out_), bytes.data(), bytes.size()) < 0) {
    }
}

void CursesDisplay::resized() {
    winsize ws{};
    if (ioctl(fileno(out_), TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
        resize_term(ws.ws_row, ws.ws_col);
    ::clear();
}

void CursesDisplay::close(const std::string& text) {
    if (!active_) return;
    active_ = false;
    endwin();
    if (shape_ != CursorShape::Unset) put(info_.cursor_reset);
    put(info_.title_restore); // pops what the start pushed
    remove_terminal_signals();
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
    if (text.empty()) return;
    std::fputs(utf8_ ? text.c_str() : narrow_text(text, info_.line_drawing).c_str(), out_);
    std::fflush(out_);
}

int CursesDisplay::rows() const {
    return LINES;
}

int CursesDisplay::cols() const {
    return COLS;
}

void CursesDisplay::clear_screen() {
    erase();
}

void CursesDisplay::put_cell(int row, int col, machine::Cell cell) {
    const CellStyle st = style_for(cell.attr, caps_);
    attr_t a = A_NORMAL;
    if (st.bold) a |= A_BOLD;
    if (st.blink) a |= A_BLINK;
    if (st.reverse) a |= A_REVERSE;
    if (st.underline) a |= A_UNDERLINE;
    char32_t cp = st.hidden ? U' ' : cp437_to_unicode(cell.ch);
    if (!utf8_ && cp >= 0x80) {
        // curses draws the letter through the terminal's acsc, or its own
        // ASCII stand-in where the terminal has no such set.
        if (const char letter = acs_letter(cp); letter != 0) {
            cp = static_cast<unsigned char>(letter);
            a |= A_ALTCHARSET;
        } else if (!locale_writes(cp)) {
            cp = U'?';
        }
    }
    const wchar_t glyph[2] = {static_cast<wchar_t>(cp), L'\0'};
    cchar_t cc;
    setcchar(&cc, glyph, a, st.pair, nullptr);
    // The bottom right cell cannot advance the cursor; curses reports that
    // as an error although the cell is written.
    mvadd_wch(row, col, &cc);
}

void CursesDisplay::put_text(int row, int col, std::string_view text, bool highlighted) {
    attrset(highlighted ? A_REVERSE : A_NORMAL);
    mvaddnstr(row, col, text.data(), static_cast<int>(text.size()));
    attrset(A_NORMAL);
}

// The overtype cursor is a block, the insert cursor a line, where the
// terminal can set the cursor's shape. curs_set's visibility: a terminal
// that cannot shows the block as its "very visible" cursor (a block on the
// Linux console).
void CursesDisplay::show_cursor(int row, int col, const machine::CursorType& type) {
    const bool shapes = !info_.cursor_block.empty();
    curs_set(!type.visible() ? 0 : type.block() && !shapes ? 2 : 1);
    move(row, col);
    if (type.visible() && shapes)
        wanted_shape_ = type.block() ? CursorShape::Block : CursorShape::Line;
}

void CursesDisplay::hide_cursor() {
    curs_set(0);
}

// Only where the terminal has a title.
void CursesDisplay::set_title(const std::string& title) {
    if (!info_.title_start.empty()) title_ = title;
}

void CursesDisplay::flush() {
    refresh();
    if (wanted_shape_ != shape_) {
        shape_ = wanted_shape_;
        put(shape_ == CursorShape::Block ? info_.cursor_block : info_.cursor_underline);
    }
    if (title_ != title_shown_) {
        title_shown_ = title_;
        put(info_.title_start + title_ + info_.title_end);
    }
}

void CursesDisplay::beep() {
    if (active_) ::beep();
}

} // namespace frontend
