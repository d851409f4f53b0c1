#include "frontend/terminal_caps.hpp"

// term.h defines macros with common names; it stays in this file.
#include <curses.h>
#include <term.h>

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

} // namespace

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
    if (flag_cap("hs") && !string_cap("tsl").empty()) {
        info.title_start = string_cap("tsl");
        info.title_end = string_cap("fsl");
    } else if (flag_cap("XT")) { // xterm's own: OSC 2 and the title stack
        info.title_start = "\033]2;";
        info.title_end = "\007";
    }
    if (flag_cap("XT")) {
        info.title_save = "\033[22;2t";
        info.title_restore = "\033[23;2t";
    } else if (!info.title_start.empty()) {
        // No title stack to pop: the status line's own "disable" is what
        // terminfo offers, and on a window title it leaves it empty.
        info.title_restore = string_cap("dsl");
    }
    del_curterm(cur_term);
    return info;
}

} // namespace frontend
