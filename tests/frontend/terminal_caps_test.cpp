// Where the window title can come back after the run, and so is set.
#include "frontend/terminal_caps.hpp"

#include <gtest/gtest.h>

namespace {

using frontend::Multiplexer;

TEST(TerminalTitle, SetOnlyWhereATitleStackGivesTheOldOneBack) {
    const struct {
        const char* term;
        const char* tmux; // the environment's TMUX, STY
        const char* sty;
        bool xt; // terminfo's XT
        bool stack;
    } cases[] = {
        {"xterm-256color", nullptr, nullptr, true, true},
        {"rxvt-unicode", nullptr, nullptr, false, false}, // a status-line title only
        {"linux", nullptr, nullptr, false, false},
        {"tmux-256color", nullptr, nullptr, false, true},            // tmux over ssh
        {"screen", "/tmp/tmux-0/default,1,0", nullptr, false, true}, // tmux's default TERM
        {"xterm-256color", "/tmp/tmux-0/default,1,0", nullptr, true, true},
        {"screen.xterm-256color", nullptr, "1.tl5", true, false},     // GNU screen
        {"screen", "/tmp/tmux-0/default,1,0", "1.tl5", false, false}, // screen in tmux
        {"xterm-256color", nullptr, "1.tl5", true, false},            // screen, TERM set
        {"screen", nullptr, nullptr, false, false},                   // screen over ssh
        {"xterm-256color", "", "", true, true},
    };
    for (const auto& c : cases) {
        frontend::TerminalInfo info;
        frontend::set_title_codes(info, c.xt, frontend::multiplexer_of(c.term, c.tmux, c.sty));
        const std::string what =
            std::string(c.term) + (c.tmux ? " TMUX" : "") + (c.sty ? " STY" : "");
        EXPECT_EQ(info.title_start, c.stack ? "\x1b]2;" : "") << what;
        EXPECT_EQ(info.title_save, c.stack ? "\x1b[22;2t" : "") << what;
        EXPECT_EQ(info.title_restore, c.stack ? "\x1b[23;2t" : "") << what;
    }
}

} // namespace
