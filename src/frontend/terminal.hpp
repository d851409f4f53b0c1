// The terminal front end: the machine's screen on a curses display (see
// terminal_view for what goes where), keys decoded from the terminal's
// bytes, Ctrl+F4 (or F12) changing the disk; a key script and answers by
// name typed in the person's place where they have a key, and a disk key
// typed ahead acting after the keys before it (see type_ahead). The
// terminal is given back on every way out with the final screen left on it.
#pragma once

#include "frontend/asciicast.hpp"
#include "frontend/byte_source.hpp"
#include "frontend/curses_display.hpp"
#include "frontend/screen_log.hpp"
#include "frontend/scripted_keys.hpp"
#include "frontend/terminal_keys.hpp"
#include "frontend/terminal_view.hpp"
#include "frontend/type_ahead.hpp"
#include "frontend/watched_front_end.hpp"
#include "machine/screen.hpp"

#include <vector>

namespace frontend {

class TerminalFrontEnd : public WatchedFrontEnd {
  public:
    // log and cast may be null; the cast records the machine's screen as
    // it is drawn, at the times it is. Throws KeyScriptError for a script
    // that these drives cannot play (before the terminal is taken),
    // std::runtime_error when the terminal cannot be used (see
    // CursesDisplay).
    TerminalFrontEnd(std::vector<ScriptItem> script, const machine::Drives& drives, ScreenLog* log,
                     Asciicast* cast, bool mono_display,
                     std::optional<Answers> answers = std::nullopt);
    ~TerminalFrontEnd() override;
    TerminalFrontEnd(const TerminalFrontEnd&) = delete;
    TerminalFrontEnd& operator=(const TerminalFrontEnd&) = delete;

    void wait_for_key(machine::Machine& m) override;
    void poll(machine::Machine& m) override;
    void beep(machine::Machine& m) override;
    void program_exited(machine::Machine& m, int status) override;
    bool interactive() const override { return true; }

    // Gives the terminal back and prints the final screen on it (nothing
    // when the terminal is too small for it).
    void close(const machine::Screen& final_screen) override;

  private:
    // A key the person typed, at a key wait or ahead of one; true when it
    // went into the queue.
    bool take(const TermKey& k, machine::Machine& m, bool at_key_wait);
    void change_disk(machine::Machine& m);
    void check_signals();
    void too_small_keys(int timeout_ms);
    void draw(machine::Machine& m);
    void record(const machine::Screen& screen);

    ScriptedKeys script_;
    TypeAhead type_ahead_;
    ScreenLog* log_;
    Asciicast* cast_;
    TerminalView::Clock::time_point started_;
    CursesDisplay display_;
    TerminalView view_;
    FdByteSource source_;
    KeyDecoder decoder_;
};

} // namespace frontend
