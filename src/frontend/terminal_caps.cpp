#include "frontend/terminal_caps.hpp"

// term.h defines macros with common names; it stays in this file.
#include <curses.h>
#include <term.h>

#include <cstdlib>
#include <string_view>

namespace frontend {

namespace {

// The key capabilities the key decoder knows.
constexpr const char* KEY_CAPS[] = {
    "kcuu1", "kcud1", "kcuf1", "kcub1", "khome", "kend", "kich1", "kdch1",
    "kpp",   "knp",   "kcbt",  "kent",  "kf1",   "kf2",  "kf3",   "kf4",
    "kf5",   "kf6",   "kf7",   "kf8",   "kf9",   "kf10", "kf11",  "kf12",
};

// A string capability, empty when the description has none.
std::string string_cap(const char* name) {
    const char* s = tigetstr(name);
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
    return s;
}

bool flag_cap(const char* name) {
    return tigetflag(name) > 0;
}

// DECSCUSR through the Ss capability; odd numbers blink, as the PC cursor does.
std::string cursor_style(const std::string& ss, int style) {
    if (ss.empty()) return {};
    const char* s = tiparm(ss.c_str(), style);
    return s == nullptr ? std::string() : std::string(s);
}

bool set(const char* v) {
    return v != nullptr && v[0] != '\0';
}

bool starts_with(const char* s, std::string_view start) {
    return s != nullptr && std::string_view(s).starts_with(start);
}

} // namespace

// Screen inside tmux inherits TMUX but sets its own TERM; TERM alone tells
// either one across ssh, which passes neither TMUX nor STY.
Multiplexer multiplexer_of(const char* term, const char* tmux, const char* sty) {
    if (starts_with(term, "tmux")) return Multiplexer::Tmux;
    if (set(sty) && starts_with(term, "screen")) return Multiplexer::Screen;
    if (set(tmux)) return Multiplexer::Tmux;
    if (set(sty) || starts_with(term, "screen")) return Multiplexer::Screen;
    return Multiplexer::None;
}

// OSC 2 and the stack's push and pop of the window title (CSI 22/23 ; 2 t).
void set_title_codes(TerminalInfo& info, bool xterm_titles, Multiplexer mux) {
    const bool stack = mux == Multiplexer::Tmux || (xterm_titles && mux == Multiplexer::None);
    info.title_start = stack ? "\033]2;" : "";
    info.title_end = stack ? "\007" : "";
    info.title_save = stack ? "\033[22;2t" : "";
    info.title_restore = stack ? "\033[23;2t" : "";
}

TerminalInfo read_terminal_info(const char* term, int fd) {
    TerminalInfo info;
    int err = 0;
    if (setupterm(term, fd, &err) != OK) return info;
    info.known = true;
    info.addressable = !string_cap("cup").empty() && !flag_cap("hc");
    info.colours = tigetnum("colors");
    if (info.colours < 0) info.colours = 0;
    for (const char* cap : KEY_CAPS)
        if (std::string bytes = string_cap(cap); !bytes.empty()) info.keys.emplace_back(cap, bytes);
    const std::string ss = string_cap("Ss");
    info.cursor_block = cursor_style(ss, 1);
    info.cursor_underline = cursor_style(ss, 3);
    info.cursor_reset = string_cap("Se");
    set_title_codes(info, flag_cap("XT"),
                    multiplexer_of(term != nullptr ? term : std::getenv("TERM"),
                                   std::getenv("TMUX"), std::getenv("STY")));
    info.line_drawing = {string_cap("smacs"), string_cap("rmacs"), string_cap("acsc")};
    del_curterm(cur_term);
    return info;
}

} // namespace frontend
