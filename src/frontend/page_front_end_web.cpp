#include "frontend/page_front_end.hpp"

#include "frontend/browser_keys.hpp"
#include "frontend/disk_keys.hpp"
#include "frontend/person_keys.hpp"
#include "machine/machine.hpp"

#include <emscripten.h>

namespace frontend {

namespace {

using Clock = TerminalView::Clock;
using namespace std::chrono_literals;

// While the program works without waiting (copying files), the browser gets
// its thread back this often, to show the screen.
constexpr auto DRAW_EVERY = 50ms;

constexpr int KEY_SIZE = 64;

// The page's queue of keyboard events (Module.tl5page). Flags of an event:
// 1 Ctrl, 2 Alt, 4 Shift, 8 from the keypad, 16 the page's disk button.
constexpr int CTRL = 1, ALT = 2, SHIFT = 4, KEYPAD = 8, DISK_BUTTON = 16;

// The oldest event into key and code; its flags, or -1 when there is none.
EM_JS(int, page_take_event, (char* key, int key_size, char* code, int code_size), {
    const e = Module.tl5page.takeEvent();
    if (!e) return -1;
    stringToUTF8(e.key, key, key_size);
    stringToUTF8(e.code, code, code_size);
    return e.flags;
});

// Settles when the queue holds an event.
EM_ASYNC_JS(void, page_wait_event, (), { await Module.tl5page.nextEvent(); });

// The event as a key, or nothing when there is none.
bool take_event(TermKey& out) {
    char key[KEY_SIZE], code[KEY_SIZE];
    const int flags = page_take_event(key, KEY_SIZE, code, KEY_SIZE);
    if (flags < 0) return false;
    if ((flags & DISK_BUTTON) != 0) {
        out = TermKey{TermKey::Kind::DiskCycle, {}};
        return true;
    }
    out = browser_key(BrowserKey{key, code, (flags & CTRL) != 0, (flags & ALT) != 0,
                                 (flags & SHIFT) != 0, (flags & KEYPAD) != 0});
    return true;
}

} // namespace

PageFrontEnd::PageFrontEnd(std::vector<ScriptItem> script, const machine::Drives& drives,
                           ScreenLog* log, Asciicast* cast, std::optional<Answers> answers)
    : script_(std::move(script), drives, std::move(answers)), log_(log), cast_(cast),
      started_(Clock::now()), view_(display_), last_yield_(Clock::now()) {}

void PageFrontEnd::draw(machine::Machine& m) {
    view_.draw(m.screen, m.drives, Clock::now());
    if (cast_ != nullptr)
        cast_->frame(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_).count(),
            m.screen);
}

void PageFrontEnd::wait_for_key(machine::Machine& m) {
    if (log_ != nullptr) log_->key_wait(m);
    if (script_.type_next(m) || type_ahead_.play(m, [&] { change_disk(m); })) {
        draw(m);
        return;
    }
    view_.key_wait_begins(Clock::now());
    for (;;) {
        draw(m);
        TermKey k;
        while (take_event(k))
            if (take(k, m, true)) {
                view_.key_wait_ends();
                last_yield_ = Clock::now();
                return;
            }
        draw(m);
        page_wait_event();
    }
}

void PageFrontEnd::poll(machine::Machine& m) {
    draw(m);
    // Type-ahead: keys that are already there go into the queue.
    TermKey k;
    while (take_event(k)) take(k, m, false);
    if (Clock::now() - last_yield_ >= DRAW_EVERY) {
        emscripten_sleep(0);
        last_yield_ = Clock::now();
    }
}

void PageFrontEnd::beep(machine::Machine& /*m*/) {
    display_.beep();
}

void PageFrontEnd::program_exited(machine::Machine& m, int status) {
    if (log_ != nullptr) log_->program_exit(m, status);
    draw(m);
}

void PageFrontEnd::close(const machine::Screen& /*final_screen*/) {
    view_.key_wait_ends();
    display_.flush();
}

bool PageFrontEnd::take(const TermKey& k, machine::Machine& m, bool at_key_wait) {
    return take_person_key(k, m, at_key_wait, type_ahead_, script_, [&] { change_disk(m); });
}

void PageFrontEnd::change_disk(machine::Machine& m) {
    if (const char drive = cycle_disk(m.drives); drive == 0)
        display_.beep();
    else
        view_.disk_changed(m.drives, drive, Clock::now());
    draw(m);
}

} // namespace frontend
