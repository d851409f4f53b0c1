// In a page the program runs on the browser's own thread: the pause gives
// it back for a moment (the program's stack set aside, as at a key wait),
// so the page draws what changed and takes keys meanwhile.
#include "machine/clock.hpp"

#include <emscripten.h>

namespace machine {

void Clock::pause() {
    emscripten_sleep(1);
}

} // namespace machine
