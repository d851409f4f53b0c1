/*
 * Serves a machine's key waits and polls from a curses terminal. Both wait_for_key() and poll()
 * look at signals first, then either draw the screen or show the notice for a small terminal, and
 * then read keys; the wait blocks in short slices, the poll not at all. Ending signals, a closed
 * terminal and quitting keys leave as machine::HostExit. Each call of draw() comes after a check
 * that the view fits.
 */
#include "frontend/terminal.hpp"

#include "cli/exit_status.hpp"
#include "frontend/disk_keys.hpp"
#include "frontend/person_keys.hpp"
#include "frontend/terminal_signals.hpp"
#include "machine/keymap.hpp"
#include "machine/machine.hpp"

#include <unistd.h>

namespace frontend {

namespace {

using Clock = TerminalView::Clock;

constexpr int WAIT_MS = 200; // wake up this often to see signals, resizes and the clock

} // namespace

// Members are built in the order the class declares them, and that order matters: script_ can
// throw before display_ exists, view_ needs display_, and decoder_ needs both display_ and
// source_.
TerminalFrontEnd::TerminalFrontEnd(std::vector<ScriptItem> script, const machine::Drives& drives,
                                   ScreenLog* log, Asciicast* cast, bool mono_display,
                                   std::optional<Answers> answers)
    : script_(std::move(script), drives, std::move(answers)), log_(log), cast_(cast),
      started_(Clock::now()), display_(mono_display), view_(display_), source_(STDIN_FILENO),
      decoder_(source_, KeyTable::for_terminal(display_.info().keys)) {
    decoder_.set_sequence_wait(display_.escape_delay_ms());
}

TerminalFrontEnd::~TerminalFrontEnd() {
    // With no machine at hand, the screen the view last showed serves as the final one. If the
    // display is no longer active, close() returns at once.
    close(view_.shown());
}

// A terminal too small for the screen gets nothing rather than wrapped
// lines.
void TerminalFrontEnd::close(const machine::Screen& final_screen) {
    if (!display_.active()) return;
    // Recorded before the size is considered, so the cast gets the final screen even when the
    // terminal is too small to print it.
    record(final_screen);
    display_.close(view_.fits() ? screen_text(final_screen) : std::string());
}

void TerminalFrontEnd::draw(machine::Machine& m) {
    view_.draw(m.screen, m.drives, Clock::now());
    record(m.screen);
}

void TerminalFrontEnd::record(const machine::Screen& screen) {
    if (cast_ == nullptr) return;
    cast_->frame(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_).count(),
        screen);
}

void TerminalFrontEnd::wait_for_key(machine::Machine& m) {
    if (log_ != nullptr) log_->key_wait(m);
    // Keys typed ahead are played only when neither the script nor the answers typed one. This
    // path returns before the loop, so it checks signals itself; otherwise a long script could not
    // be interrupted.
    if (script_.type_next(m) || type_ahead_.play(m, [&] { change_disk(m); })) {
        check_signals();
        if (view_.fits()) draw(m);
        return;
    }
    view_.key_wait_begins(Clock::now());
    for (;;) {
        check_signals();
        if (!view_.fits()) {
            view_.show_too_small();
            // This timed read also paces the loop while the notice is up. Keys it does not act on
            // are dropped, not kept for the program.
            too_small_keys(WAIT_MS);
            continue;
        }
        draw(m);
        // When the time runs out the key is of kind None, take() returns false, and the loop looks
        // at signals and size again. A disk key returns false too, so the wait goes on after the
        // change.
        if (take(decoder_.next(WAIT_MS), m, true)) {
            view_.key_wait_ends();
            return;
        }
    }
}

void TerminalFrontEnd::poll(machine::Machine& m) {
    check_signals();
    if (!view_.fits()) {
        view_.show_too_small();
        // No waiting here, since the program is at work and not asking for a key.
        too_small_keys(0);
        return;
    }
    draw(m);
    // Type-ahead: keys that are already there go into the queue.
    for (;;) {
        const TermKey k = decoder_.next(0);
        if (k.kind == TermKey::Kind::None) break;
        // The result does not matter, as the loop runs until no key is left. A closed terminal
        // cannot keep it going, because take() throws for it.
        take(k, m, false);
    }
}

// At the "too small" notice only Esc counts, and at once: a sequence's
// bytes arrive together from a terminal at hand.
void TerminalFrontEnd::too_small_keys(int timeout_ms) {
    const TermKey k = decoder_.next(timeout_ms, 0);
    // The notice does not go through take(), so a closed terminal has to end the run here as well.
    if (k.kind == TermKey::Kind::Closed) throw machine::HostExit{cli::STATUS_HANGUP};
    if (k.kind == TermKey::Kind::Key && k.key == machine::keys::ESC)
        throw machine::HostExit{cli::STATUS_QUIT};
}

void TerminalFrontEnd::beep(machine::Machine& /*m*/) {
    display_.beep();
}

void TerminalFrontEnd::program_exited(machine::Machine& m, int status) {
    if (log_ != nullptr) log_->program_exit(m, status);
    if (display_.active() && view_.fits()) draw(m);
}

bool TerminalFrontEnd::take(const TermKey& k, machine::Machine& m, bool at_key_wait) {
    return take_person_key(k, m, at_key_wait, type_ahead_, script_, [&] { change_disk(m); });
}

void TerminalFrontEnd::change_disk(machine::Machine& m) {
    const char drive = cycle_disk(m.drives);
    // No drive was changed, so there is nothing for the view to report and a beep answers the key.
    if (drive == 0)
        display_.beep();
    else
        view_.disk_changed(m.drives, drive, Clock::now());
    if (view_.fits()) draw(m);
}

void TerminalFrontEnd::check_signals() {
    // Comes before the resize, so an ending signal wins when both are pending.
    if (const int sig = ending_signal(); sig != 0)
        throw machine::HostExit{cli::status_for_signal(sig)};
    if (take_resize()) {
        // The display takes the new size first, as the view then redraws everything on it.
        display_.resized();
        view_.redraw_all();
    }
}

} // namespace frontend
