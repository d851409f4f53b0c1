// The page's front end: the machine's screen on the page's canvas with the
// status line under it (as on a terminal of 26 lines or more, see
// terminal_view), keys from the page's keyboard events mapped as the
// terminal maps its sequences, F12 (or the page's button) changing the
// disk; a key script and answers by name typed in the person's place where
// they have a key. A key wait gives the browser its thread until a key comes
// (the program's stack set aside meanwhile).
#pragma once

#include "frontend/asciicast.hpp"
#include "frontend/page_display.hpp"
#include "frontend/screen_log.hpp"
#include "frontend/scripted_keys.hpp"
#include "frontend/terminal_key.hpp"
#include "frontend/terminal_view.hpp"
#include "frontend/type_ahead.hpp"
#include "frontend/watched_front_end.hpp"

#include <vector>

namespace frontend {

class PageFrontEnd : public WatchedFrontEnd {
  public:
    // log and cast may be null; the cast records the screen as it is drawn.
    // Throws KeyScriptError for a script that these drives cannot play.
    PageFrontEnd(std::vector<ScriptItem> script, const machine::Drives& drives, ScreenLog* log,
                 Asciicast* cast, std::optional<Answers> answers = std::nullopt);

    void wait_for_key(machine::Machine& m) override;
    void poll(machine::Machine& m) override;
    void beep(machine::Machine& m) override;
    void program_exited(machine::Machine& m, int status) override;
    bool interactive() const override { return true; }
    // Draws the final screen; the page learns that the run is over from the
    // program's end.
    void close(const machine::Screen& final_screen) override;

  private:
    // A key the person typed, at a key wait or ahead of one; true when it
    // went into the queue.
    bool take(const TermKey& k, machine::Machine& m, bool at_key_wait);
    void change_disk(machine::Machine& m);
    void draw(machine::Machine& m);

    ScriptedKeys script_;
    ScreenLog* log_;
    Asciicast* cast_;
    TerminalView::Clock::time_point started_;
    TypeAhead type_ahead_;
    PageDisplay display_;
    TerminalView view_;
    TerminalView::Clock::time_point last_yield_;
};

} // namespace frontend
